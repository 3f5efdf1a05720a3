#include <libutil/DefaultFilesystem.h>
#include <libutil/Escape.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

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
