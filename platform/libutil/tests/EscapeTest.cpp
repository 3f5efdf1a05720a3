#include <libutil/DefaultFilesystem.h>
#include <libutil/Escape.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using libutil::Escape;

TEST(Escape, Shell)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"", "''"},
        {"plain", "plain"},
        {"/usr/bin/clang-14", "/usr/bin/clang-14"},
        {"A_z0@%+=:,./-", "A_z0@%+=:,./-"},
        {"two words", "'two words'"},
        {"it's", "'it'\\''s'"},
        {"'", "''\\'''"},
        {"$HOME", "'$HOME'"},
        {"a*b", "'a*b'"},
        {"back\\slash", "'back\\slash'"},
        {"new\nline", "'new\nline'"},
        {"~user", "'~user'"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("input: " + c.input);
        EXPECT_EQ(c.expected, Escape::Shell(c.input));
    }
}

TEST(Escape, ShellRoundTripThroughSh)
{
    /* What the shell reads back is the original text. The command line
     * goes through the shell on purpose: its quoting is what is tested. */
    for (std::string text : {"a b", "it's", "$(echo no)", "`x`", "tab\there", "\\\\", "\"q\"", ""}) {
        SCOPED_TRACE(text);
        testsupport::ProgramResult result = testsupport::RunProgram("/bin/sh", {"-c", "printf '%s' " + Escape::Shell(text)});
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ(text, result.out);
    }
}

TEST(Escape, Makefile)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    std::vector<Case> cases = {
        {"/p/src/main.m", "/p/src/main.m"},
        {"", ""},
        {"a b", "a\\ b"},
        {"a  b", "a\\ \\ b"},
        {"a#b", "a\\#b"},
        {"a$b", "a$$b"},
        {"a\\b", "a\\b"},
        /* N backslashes before a blank become 2N, then the escaped blank. */
        {"a\\ b", "a\\\\\\ b"},
        {"a\\\\ b", "a\\\\\\\\\\ b"},
        /* Only the backslash right before "#" is taken away by the reader. */
        {"a\\#b", "a\\\\#b"},
        /* An even run at the end stays; an odd one gets one more. */
        {"a\\\\", "a\\\\"},
        {"a\\", "a\\\\"},
        {"C:x", "C:x"},
        {"%", "%"},
        /* One more backslash before ":" too; "$" after a backslash as it is. */
        {"a\\:b", "a\\\\:b"},
        {"a\\$b", "a\\$b"},
        {"a\\$$b", "a\\$$$b"},
        {"a\\\"b", "a\\\"b"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("input: " + c.input);
        EXPECT_EQ(c.expected, Escape::Makefile(c.input));
    }
}

TEST(Escape, MakefileReadBackByNinja)
{
    libutil::DefaultFilesystem filesystem;
    std::string ninja = filesystem.findExecutable("ninja", {"/usr/bin", "/usr/local/bin", "/bin"}).value_or("");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not installed";
    }

    std::vector<std::string> paths = {
        "plain/path.c",
        "with space.c",
        "two  spaces",
        "hash#mark",
        "dollar$sign",
        "back\\slash",
        "back\\ space",
        "two\\\\ before space",
        "back\\#hash",
        "even\\\\",
        "colon:inside",
        "percent%20",
        "é unicode",
    };

    testsupport::TemporaryDirectory temporary;
    std::string depfile = "out:";
    for (std::string const &path : paths) {
        depfile += " \\\n  " + Escape::Makefile(path);
    }
    std::string build =
        "rule gen\n"
        "  command = cp dep.txt out.d && touch out\n"
        "  depfile = out.d\n"
        "  deps = gcc\n"
        "build out: gen\n";
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(depfile.begin(), depfile.end()), temporary.path() + "/dep.txt"));
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(build.begin(), build.end()), temporary.path() + "/build.ninja"));

    testsupport::ProgramResult built = testsupport::RunProgram(ninja, {"-C", temporary.path()});
    ASSERT_EQ(0, built.status) << built.out << built.err;
    testsupport::ProgramResult deps = testsupport::RunProgram(ninja, {"-C", temporary.path(), "-t", "deps"});
    ASSERT_EQ(0, deps.status) << deps.out << deps.err;

    /* "ninja -t deps" prints the target line, then each input indented by four blanks. */
    std::vector<std::string> read;
    std::istringstream lines(deps.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 4, "    ") == 0) {
            read.push_back(line.substr(4));
        }
    }
    EXPECT_EQ(paths, read) << deps.out;
}

TEST(Escape, MakefileUnreadable)
{
    struct Case {
        std::string input;
        size_t unreadable;
    };
    size_t const none = std::string::npos;
    std::vector<Case> cases = {
        {"/p/a b#c$d:e%f!g[h]i=j~k@l{m}n(o)p+q,r-s_t.u\\v", none},
        {"/p/\xc3\xa9", none},
        {"/p/a\"b", 4},
        {"/p/a*b", 4},
        {"/p/a;b", 4},
        {"/p/it's", 5},
        {"/p/a&b|c?d<e>f^g`h", 4},
        {"/p/a\tb", 4},
        {"/p/a\x01", 4},
        {"/p/a\x7f", 4},
        {"/p/a\nb", 4},
        {"/p/a\rb", 4},
        /* After backslashes, a byte that ends a path elsewhere is read. */
        {"/p/a\\\"b\\*c\\\\;d\\\tf", none},
        {"/p/a\\\nb", 5},
        {"/p/a\\\rb", 5},
        /* The end: an even run of backslashes stays, an odd one or ":" not. */
        {"/p/a\\\\", none},
        {"/p/a\\", 4},
        {"/p/a\\\\\\", 6},
        {"/p/a:", 4},
        {"/p/a\\:", 5},
        {"/p/a:/b", none},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("input: " + c.input);
        EXPECT_EQ(c.unreadable, Escape::MakefileUnreadable(c.input));
    }
}

namespace {

/* What `ninja -t deps` says each statement read, by its output's name. */
std::map<std::string, std::vector<std::string>> NinjaDeps(std::string const &text)
{
    std::map<std::string, std::vector<std::string>> deps;
    std::string current;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 4, "    ") == 0) {
            deps[current].push_back(line.substr(4));
        } else if (!line.empty() && line[0] != ' ') {
            current = line.substr(0, line.find(':'));
            deps[current];
        }
    }
    return deps;
}

}

/*
 * The real Ninja reads back every path that MakefileUnreadable accepts, as
 * Makefile writes it, one after another in one depfile; and not one of
 * those it refuses, each in a depfile of its own. The paths: every one of
 * up to three characters of "a", backslash, blank, "#", "$", ":", quote and
 * "%", and every byte in a few places.
 */
TEST(Escape, MakefileUnreadableAgreesWithNinja)
{
    libutil::DefaultFilesystem filesystem;
    std::string ninja = filesystem.findExecutable("ninja", {"/usr/bin", "/usr/local/bin", "/bin"}).value_or("");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not installed";
    }

    std::vector<std::string> names;
    std::string const alphabet = "a\\ #$:\"%";
    std::vector<std::string> shorter = {""};
    for (int length = 1; length <= 3; ++length) {
        std::vector<std::string> longer;
        for (std::string const &start : shorter) {
            for (char c : alphabet) {
                longer.push_back(start + c);
            }
        }
        names.insert(names.end(), longer.begin(), longer.end());
        shorter = longer;
    }
    for (int byte = 1; byte < 256; ++byte) {
        std::string c(1, static_cast<char>(byte));
        /* Ninja takes "/p/." for "/p". */
        if (c == "/" || c == ".") {
            continue;
        }
        for (std::string const &name : {c, "a" + c + "b", "\\" + c + "b", "a\\\\" + c, c + "\\ b"}) {
            names.push_back(name);
        }
    }

    testsupport::TemporaryDirectory temporary;
    std::string build =
        "rule gen\n"
        "  command = touch $out\n"
        "  depfile = $out.d\n"
        "  deps = gcc\n";
    std::string readableDepfile = "readable:";
    std::vector<std::string> readable;
    std::vector<std::string> unreadable;
    for (size_t n = 0; n < names.size(); ++n) {
        std::string path = "/p" + std::to_string(n) + "/" + names[n];
        if (Escape::MakefileUnreadable(path) == std::string::npos) {
            readable.push_back(path);
            readableDepfile += " \\\n  " + Escape::Makefile(path);
        } else {
            std::string name = "unreadable" + std::to_string(unreadable.size());
            std::string depfile = name + ": \\\n  " + Escape::Makefile(path) + " \\\n  /z\n";
            ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(depfile.begin(), depfile.end()), temporary.path() + "/" + name + ".d"));
            build += "build " + name + ": gen\n";
            unreadable.push_back(path);
        }
    }
    readableDepfile += "\n";
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(readableDepfile.begin(), readableDepfile.end()), temporary.path() + "/readable.d"));
    build += "build readable: gen\n";
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(build.begin(), build.end()), temporary.path() + "/build.ninja"));

    testsupport::ProgramResult built = testsupport::RunProgram(ninja, {"-C", temporary.path(), "-j", "3"});
    ASSERT_EQ(0, built.status) << built.out << built.err;
    testsupport::ProgramResult deps = testsupport::RunProgram(ninja, {"-C", temporary.path(), "-t", "deps"});
    ASSERT_EQ(0, deps.status) << deps.err;
    std::map<std::string, std::vector<std::string>> read = NinjaDeps(deps.out);

    EXPECT_EQ(readable, read["readable"]);
    for (size_t n = 0; n < unreadable.size(); ++n) {
        SCOPED_TRACE(unreadable[n]);
        EXPECT_NE(std::vector<std::string>({ unreadable[n], "/z" }), read["unreadable" + std::to_string(n)]);
    }
}
