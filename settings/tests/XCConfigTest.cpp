/*
 * Checks how xcconfig text becomes settings, warnings or an error, for the most part with small
 * files held in a memory filesystem. A typical test adds files, calls the loader, flattens the
 * config into one level and compares that level as text lines, or puts it into an environment and
 * resolves names. Problems in single lines or in includes show up as warnings while the load goes
 * on; a main file that cannot be read or holds a NUL byte gives an error and no config. Later
 * tests press the limits on include depth, included paths and reference nesting.
 */
#include <pbxsetting/Environment.h>
#include <pbxsetting/XC/Config.h>

#include <libutil/DefaultFilesystem.h>
#include <libutil/MemoryFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <map>

#include <sys/stat.h>

using pbxsetting::Condition;
using pbxsetting::Environment;
using pbxsetting::Level;
using pbxsetting::Setting;
using pbxsetting::Value;
using pbxsetting::XC::Config;

namespace {

/* The level of a file as "NAME[conditions] = raw" lines. */
std::vector<std::string> Describe(Level const &level)
{
    // The lines keep the order of the level, repeated names included, so a comparison also checks
    // which assignment comes later and therefore wins.
    std::vector<std::string> lines;
    for (Setting const &setting : level.settings()) {
        std::string line = setting.name();
        // Sorting by condition name makes the text independent of the order in the file:
        // A[sdk=x][arch=y] is described as A[arch=y][sdk=x].
        std::map<std::string, std::string> sorted(setting.condition().values().begin(), setting.condition().values().end());
        for (auto const &pair : sorted) {
            line += "[" + pair.first + "=" + pair.second + "]";
        }
        // The raw value is unexpanded, with references in one spelling: ${B}/$C comes out as
        // $(B)/$(C).
        lines.push_back(line + " = " + setting.value().raw());
    }
    return lines;
}

// An environment without settings, for loads whose include paths refer to no build setting.
Environment Empty()
{
    return Environment();
}

}

TEST(XCConfig, LinesTable)
{
    struct Case {
        char const *description;
        char const *contents;
        std::vector<std::string> settings;
    };
    // Two slashes start a comment even inside quotes, so the value "a//b" keeps its opening quote
    // and the letter a, and nothing more. One semicolon at the end is dropped, so "1;;" becomes
    // "1;". The byte-order mark stands in a string literal of its own because a hex escape takes
    // in every hex digit after it, and the A of "A = 1" would become part of the last byte.
    Case const cases[] = {
        { "no final line feed", "A = 1\nB = 2", { "A = 1", "B = 2" } },
        { "empty file", "", {} },
        { "trailing comment", "A = 1 // note\n", { "A = 1" } },
        { "semicolon", "A = 1;\n", { "A = 1" } },
        { "only one semicolon dropped", "A = 1;;\n", { "A = 1;" } },
        { "comment inside value", "A = a//b\n", { "A = a" } },
        { "comment inside quotes", "A = \"a//b\"\n", { "A = \"a" } },
        { "single slashes kept", "A = /usr/lib/x\n", { "A = /usr/lib/x" } },
        { "comment line", "// only a comment\nA = 1\n", { "A = 1" } },
        { "CRLF", "A = 1\r\nB = 2\r\n", { "A = 1", "B = 2" } },
        { "blank lines", "\n   \t\nA = 1\n\n", { "A = 1" } },
        { "conditions", "A[sdk=iphoneos*][arch=arm64] = $(inherited) -x\n", { "A[arch=arm64][sdk=iphoneos*] = $(inherited) -x" } },
        { "references", "A = ${B}/$C\n", { "A = $(B)/$(C)" } },
        { "comment ends at line end", "A = 1 // x\nB = 2\n", { "A = 1", "B = 2" } },
        { "comment ends at carriage return", "A = 1 // x\rB = 2\n", { "A = 1", "B = 2" } },
        { "byte-order mark", "\xEF\xBB\xBF" "A = 1\nB = 2\n", { "A = 1", "B = 2" } },
        { "byte-order mark alone", "\xEF\xBB\xBF", {} },
        { "spaced conditions", "A [sdk=x] [arch=y] = 1\n", { "A[arch=y][sdk=x] = 1" } },
        { "brackets in the value", "A = b[c=d\n", { "A = b[c=d" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        libutil::MemoryFilesystem filesystem;
        filesystem.addFile("/p/a.xcconfig", c.contents);
        std::string error;
        auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig", &error);
        ASSERT_TRUE(config) << error;
        EXPECT_EQ("/p/a.xcconfig", config->path());
        // The level holds all settings of the file in order, so a line wrongly read as a setting
        // fails the comparison just as a lost one does.
        EXPECT_EQ(c.settings, Describe(config->level()));
    }
}

/* A line that cannot be used is passed over with one warning naming the
 * file and the line, and every other line applies. */
TEST(XCConfig, SkippedLinesTable)
{
    // Each case gives exactly one warning, which is compared in full, with the settings that
    // remain around the skipped line.
    struct Case {
        char const *description;
        char const *contents;
        std::vector<std::string> settings;
        char const *warning;
    };
    // Lines are counted in the file that holds the problem: a bad line in an included file is
    // reported under that file's path, while a missing or refused include is reported at the
    // include line. A directive counts only from the first column, so the indented include is
    // judged as a setting line. Text after a closed condition is refused at its first character,
    // which is why A[sdk=*]B names 'B'.
    Case const cases[] = {
        { "no equals", "A = 1\nB\nC = 3\n", { "A = 1", "C = 3" },
          "/p/a.xcconfig:2: expected a setting assignment (NAME = value), found 'B'; ignoring the line" },
        { "stray reference opening", "A = 1\n$(\nC = $(A)\n", { "A = 1", "C = $(A)" },
          "/p/a.xcconfig:2: expected a setting assignment (NAME = value), found '$('; ignoring the line" },
        { "unquoted include", "A = 1\n#include other.xcconfig\nC = 3\n", { "A = 1", "C = 3" },
          "/p/a.xcconfig:2: include path must be in double quotes, found 'other.xcconfig'; ignoring the line" },
        { "empty include", "#include\nC = 3\n", { "C = 3" }, "/p/a.xcconfig:1: include path must be in double quotes, found ''; ignoring the line" },
        { "half-quoted include", "#include \"other.xcconfig\nC = 3\n", { "C = 3" },
          "/p/a.xcconfig:1: include path must be in double quotes, found '\"other.xcconfig'; ignoring the line" },
        { "import", "#import \"b.xcconfig\"\nC = 3\n", { "C = 3" }, "/p/a.xcconfig:1: unsupported directive '#import \"b.xcconfig\"'; ignoring the line" },
        { "pragma", "A = 1\n\n#pragma x\n", { "A = 1" }, "/p/a.xcconfig:3: unsupported directive '#pragma x'; ignoring the line" },
        { "lone hash", "#\nC = 3\n", { "C = 3" }, "/p/a.xcconfig:1: unsupported directive '#'; ignoring the line" },
        { "unquoted optional include", "#include? missing.xcconfig\n", {},
          "/p/a.xcconfig:1: include path must be in double quotes, found 'missing.xcconfig'; ignoring the line" },
        { "indented directive", "  #include \"b.xcconfig\"\nC = 3\n", { "C = 3" },
          "/p/a.xcconfig:1: expected a setting assignment (NAME = value), found '#include \"b.xcconfig\"'; ignoring the line" },
        { "line numbers with CRLF", "A = 1\r\nB = 2\r\nC\r\n", { "A = 1", "B = 2" },
          "/p/a.xcconfig:3: expected a setting assignment (NAME = value), found 'C'; ignoring the line" },
        { "includes itself", "A = 1\n#include \"a.xcconfig\"\nC = 3\n", { "A = 1", "C = 3" },
          "/p/a.xcconfig:2: include cycle: '/p/a.xcconfig' includes itself; going on without it" },
        { "missing include", "A = 1\n#include \"missing.xcconfig\"\nC = 3\n", { "A = 1", "C = 3" },
          "/p/a.xcconfig:2: included file '/p/missing.xcconfig' does not exist; going on without it" },
        { "included file not text", "A = 1\n#include \"nul.xcconfig\"\nC = 3\n", { "A = 1", "C = 3" },
          "/p/a.xcconfig:2: included file '/p/nul.xcconfig' is not a text file: it holds a NUL byte (line 2); going on without it" },
        { "bad line in an included file", "A = 1\n#include \"bad.xcconfig\"\nC = 3\n", { "A = 1", "B = 1", "D = 2", "C = 3" },
          "/p/bad.xcconfig:2: expected a setting assignment (NAME = value), found 'not a setting'; ignoring the line" },
        { "unclosed condition", "A = 1\nOTHER_CFLAGS[sdk=linux* = -DBROKEN\nC = 3\n", { "A = 1", "C = 3" },
          "/p/a.xcconfig:2: the condition '[sdk=linux* = -DBROKEN' is not closed with ']' in 'OTHER_CFLAGS[sdk=linux* = -DBROKEN'; ignoring the line" },
        { "no name", "= value\nC = 3\n", { "C = 3" }, "/p/a.xcconfig:1: the setting has no name in '= value'; ignoring the line" },
        { "condition without a name", "[sdk=*] = value\nC = 3\n", { "C = 3" },
          "/p/a.xcconfig:1: the setting has no name in '[sdk=*] = value'; ignoring the line" },
        { "character no name holds", "BAD-4 = x\nC = 3\n", { "C = 3" },
          "/p/a.xcconfig:1: a setting name cannot hold the character '-' in 'BAD-4 = x'; ignoring the line" },
        { "text after the condition", "A[sdk=*]B = x\nC = 3\n", { "C = 3" },
          "/p/a.xcconfig:1: a setting name cannot hold the character 'B' in 'A[sdk=*]B = x'; ignoring the line" },
        { "name beginning with another character", "-A = x\nC = 3\n", { "C = 3" },
          "/p/a.xcconfig:1: a setting name cannot hold the character '-' in '-A = x'; ignoring the line" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        libutil::MemoryFilesystem filesystem;
        filesystem.addFile("/p/a.xcconfig", c.contents);
        filesystem.addFile("/p/nul.xcconfig", std::string("X = 1\n") + '\0');
        // The good lines on both sides of the bad one must survive, which gives B = 1 and D = 2
        // between the settings of the including file.
        filesystem.addFile("/p/bad.xcconfig", "B = 1\nnot a setting\nD = 2\n");
        Config::Diagnostics diagnostics;
        auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig", &diagnostics);
        ASSERT_TRUE(config) << diagnostics.error;
        EXPECT_EQ(c.settings, Describe(config->level()));
        EXPECT_EQ(std::vector<std::string> { c.warning }, diagnostics.warnings);
        // A warning does not count as an error, so the error text stays empty when the load
        // succeeds.
        EXPECT_EQ("", diagnostics.error);

        // Capturing has to begin before the print, and reading the captured text ends it, so the
        // next case starts afresh.
        testing::internal::CaptureStderr();
        diagnostics.print();
        EXPECT_EQ(std::string("warning: ") + c.warning + "\n", testing::internal::GetCapturedStderr());
    }
}

TEST(XCConfig, WarningsOfOneLoadAreCapped)
{
    std::string contents = "A = 1\n";
    for (int i = 0; i < 150; ++i) {
        contents += "bad\n";
    }
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", contents + "B = 2\n");
    Config::Diagnostics diagnostics;
    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig", &diagnostics);
    ASSERT_TRUE(config);
    // B = 2 comes after all the bad lines, so reaching the cap stops the reporting but not the
    // reading. The extra parentheses keep the macro from splitting the list at its comma.
    EXPECT_EQ((std::vector<std::string> { "A = 1", "B = 2" }), Describe(config->level()));
    ASSERT_EQ(Config::MaximumWarnings + 1, diagnostics.warnings.size());
    EXPECT_EQ("/p/a.xcconfig:101: expected a setting assignment (NAME = value), found 'bad'; ignoring the line", diagnostics.warnings[99]);
    EXPECT_EQ("/p/a.xcconfig: 50 more lines passed over in it or the files it includes", diagnostics.warnings.back());
}

TEST(XCConfig, MissingIncludeWarnsAndGoesOn)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", "A = 1\n#include \"b.xcconfig\"\nB = $(A)\n");
    filesystem.addFile("/p/b.xcconfig", "C = 3\n\n#include \"sub/missing.xcconfig\"\nA = 2\n");

    Config::Diagnostics diagnostics;
    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig", &diagnostics);
    ASSERT_TRUE(config);
    EXPECT_EQ((std::vector<std::string> { "A = 1", "C = 3", "A = 2", "B = $(A)" }), Describe(config->level()));
    EXPECT_EQ((std::vector<std::string> { "/p/b.xcconfig:3: included file '/p/sub/missing.xcconfig' does not exist; going on without it" }), diagnostics.warnings);
    EXPECT_EQ("", diagnostics.error);

    testing::internal::CaptureStderr();
    diagnostics.print();
    EXPECT_EQ("warning: /p/b.xcconfig:3: included file '/p/sub/missing.xcconfig' does not exist; going on without it\n", testing::internal::GetCapturedStderr());
}

/* Only the file asked for must be readable text: then the load fails
 * with an error. */
TEST(XCConfig, FileThatIsNotTextIsRefused)
{
    struct Case {
        char const *description;
        // A string object, since the contents hold NUL bytes and a character pointer would lose
        // everything after the first one.
        std::string contents;
        char const *error;
    };
    Case const cases[] = {
        { "only NUL bytes", std::string(4096, '\0'), "/p/a.xcconfig:1: not a text file: it holds a NUL byte" },
        { "NUL in a later line", std::string("A = 1\nB = 2\nC = x") + '\0' + "y\n", "/p/a.xcconfig:3: not a text file: it holds a NUL byte" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        libutil::MemoryFilesystem filesystem;
        filesystem.addFile("/p/a.xcconfig", c.contents);
        Config::Diagnostics diagnostics;
        // A NUL byte in the file asked for refuses it whole, even when good lines come before it;
        // the same byte in an included file only costs that include.
        EXPECT_FALSE(Config::Load(&filesystem, Empty(), "/p/a.xcconfig", &diagnostics));
        EXPECT_EQ(c.error, diagnostics.error);
        // The flag tells this failure apart from a file that could not be read, where it stays
        // false.
        EXPECT_TRUE(diagnostics.notText);

        testing::internal::CaptureStderr();
        diagnostics.print();
        EXPECT_EQ(std::string("error: ") + c.error + "\n", testing::internal::GetCapturedStderr());
    }
}

TEST(XCConfig, OverlongIncludePathIsSkipped)
{
    std::vector<Setting> settings = { Setting::Create("A0", std::string("x")) };
    // Each setting names the previous one twice and so doubles its length: A0 is 1 byte, A1 is 2,
    // and A24 is 2^24 = 16777216 bytes, exactly the limit. A25 would be twice that and is the one
    // named in the warning.
    for (int i = 1; i <= 25; ++i) {
        std::string previous = "$(A" + std::to_string(i - 1) + ")";
        settings.push_back(Setting::Parse("A" + std::to_string(i), previous + previous));
    }
    // The include path refers to DEVELOPER_DIR, so working out the path is what expands the whole
    // chain.
    settings.push_back(Setting::Parse("DEVELOPER_DIR", "$(A25)"));
    Environment environment;
    environment.insertFront(Level(settings), false);

    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", "#include \"<DEVELOPER_DIR>/b.xcconfig\"\nB = 1\n");
    Config::Diagnostics diagnostics;
    auto config = Config::Load(&filesystem, environment, "/p/a.xcconfig", &diagnostics);
    ASSERT_TRUE(config);
    // The size limit costs only the include line; the setting after it is still read.
    EXPECT_EQ((std::vector<std::string> { "B = 1" }), Describe(config->level()));
    EXPECT_EQ((std::vector<std::string> { "/p/a.xcconfig:1: build setting 'A25' resolves to more than 16777216 bytes; ignoring the line" }), diagnostics.warnings);
}

TEST(XCConfig, UnreadableFile)
{
    libutil::MemoryFilesystem filesystem;
    std::string error;
    // A missing main file fails the load, unlike a missing included file, which gives a warning.
    // Both forms of the error argument are tried here.
    EXPECT_FALSE(Config::Load(&filesystem, Empty(), "/p/none.xcconfig", &error));
    EXPECT_EQ("unable to read xcconfig file '/p/none.xcconfig'", error);

    Config::Diagnostics diagnostics;
    EXPECT_FALSE(Config::Load(&filesystem, Empty(), "/p/none.xcconfig", &diagnostics));
    EXPECT_FALSE(diagnostics.notText);
    testing::internal::CaptureStderr();
    diagnostics.print();
    EXPECT_EQ("error: unable to read xcconfig file '/p/none.xcconfig'\n", testing::internal::GetCapturedStderr());
    /* The error text is optional for callers. */
    EXPECT_FALSE(Config::Load(&filesystem, Empty(), "/p/none.xcconfig"));
}

TEST(XCConfig, IncludesInPlace)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", "A = 1\n#include \"sub/b.xcconfig\"\nB = $(A)\n");
    // The second include is relative to /p/sub, not to the file the load began with, so
    // ../c.xcconfig leads to /p/c.xcconfig.
    filesystem.addFile("/p/sub/b.xcconfig", "A = 2\n#include \"../c.xcconfig\"\n");
    filesystem.addFile("/p/c.xcconfig", "C = 3\n");

    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig");
    ASSERT_TRUE(config);
    EXPECT_EQ((std::vector<std::string> { "A = 1", "A = 2", "C = 3", "B = $(A)" }), Describe(config->level()));

    // The config keeps its own two settings, A and B, apart from those of its includes; only the
    // level merges them in place.
    ASSERT_EQ(2u, config->settings().size());
    ASSERT_EQ(1u, config->includes().size());
    Config::Include const &include = config->includes()[0];
    // One setting stands before the include here, and likewise in b.xcconfig, so both report
    // position 1.
    EXPECT_EQ(1u, include.position());
    // The include keeps the path as written, while the config behind it has the full path that was
    // loaded.
    EXPECT_EQ(Value::String("sub/b.xcconfig"), include.path());
    ASSERT_NE(nullptr, include.config());
    EXPECT_EQ("/p/sub/b.xcconfig", include.config()->path());
    ASSERT_EQ(1u, include.config()->includes().size());
    EXPECT_EQ(1u, include.config()->includes()[0].position());
    EXPECT_EQ("/p/c.xcconfig", include.config()->includes()[0].config()->path());

    Environment environment;
    environment.insertFront(config->level(), false);
    // The included A = 2 comes later in the level than A = 1 and wins. B follows it, because its
    // reference is looked up when B is resolved and not when the line is read.
    EXPECT_EQ("2", environment.resolve("A"));
    EXPECT_EQ("2", environment.resolve("B"));
}

TEST(XCConfig, SettingAfterIncludeWins)
{
    libutil::MemoryFilesystem filesystem;
    // The level holds A as 1, 2 and 3 in turn, and the last one counts for A itself and for the
    // reference in B.
    filesystem.addFile("/p/a.xcconfig", "A = 1\n#include \"b.xcconfig\"\nA = 3\nB = $(A)\n");
    filesystem.addFile("/p/b.xcconfig", "A = 2\n");
    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig");
    ASSERT_TRUE(config);
    Environment environment;
    environment.insertFront(config->level(), false);
    EXPECT_EQ("3", environment.resolve("A"));
    EXPECT_EQ("3", environment.resolve("B"));
}

TEST(XCConfig, IncludePathExpansion)
{
    libutil::MemoryFilesystem filesystem;
    // A name in angle brackets is replaced from the environment, giving /Dev/x.xcconfig. A $(X) in
    // an include path is plain text: X is set to "nope" below, yet the file read is the one really
    // named $(X).xcconfig.
    filesystem.addFile("/p/a.xcconfig", "#include \"<DEVELOPER_DIR>/x.xcconfig\"\n#include \"$(X).xcconfig\"\n");
    filesystem.addFile("/Dev/x.xcconfig", "FROM_DEVELOPER = 1\n");
    filesystem.addFile("/p/$(X).xcconfig", "LITERAL = 1\n");

    Environment environment;
    environment.insertFront(Level({ Setting::Create("DEVELOPER_DIR", std::string("/Dev")), Setting::Create("X", std::string("nope")) }), false);
    std::string error;
    auto config = Config::Load(&filesystem, environment, "/p/a.xcconfig", &error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ((std::vector<std::string> { "FROM_DEVELOPER = 1", "LITERAL = 1" }), Describe(config->level()));
    // The stored path keeps the reference to DEVELOPER_DIR unexpanded; only the lookup of the file
    // uses its value.
    EXPECT_EQ(Value::Variable("DEVELOPER_DIR") + Value::String("/x.xcconfig"), config->includes()[0].path());
}

TEST(XCConfig, RelativePathIncludesBesideIt)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/a.xcconfig", "#include \"b.xcconfig\"\n");
    filesystem.addFile("/b.xcconfig", "B = 1\n");
    std::string error;
    auto config = Config::Load(&filesystem, Empty(), "a.xcconfig", &error);
    ASSERT_TRUE(config) << error;
    // The config reports the path just as the caller gave it, without a leading slash, though the
    // include beside it is found.
    EXPECT_EQ("a.xcconfig", config->path());
    EXPECT_EQ((std::vector<std::string> { "B = 1" }), Describe(config->level()));
}

TEST(XCConfig, IncludeCycles)
{
    struct Case {
        char const *description;
        std::map<std::string, std::string> files;
        std::vector<std::string> settings;
        char const *warning;
    };
    Case const cases[] = {
        { "self", { { "/p/a.xcconfig", "A = 1\n#include \"a.xcconfig\"\n" } }, { "A = 1" },
          "/p/a.xcconfig:2: include cycle: '/p/a.xcconfig' includes itself; going on without it" },
        { "two files", { { "/p/a.xcconfig", "#include \"b.xcconfig\"\nA = 1\n" }, { "/p/b.xcconfig", "#include \"a.xcconfig\"\nB = 1\n" } }, { "B = 1", "A = 1" },
          "/p/b.xcconfig:1: include cycle: '/p/a.xcconfig' includes itself; going on without it" },
        { "through another path", { { "/p/a.xcconfig", "#include \"sub/../b.xcconfig\"\n" }, { "/p/b.xcconfig", "#include \"./b.xcconfig\"\nB = 1\n" } }, { "B = 1" },
          "/p/b.xcconfig:1: include cycle: '/p/b.xcconfig' includes itself; going on without it" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        libutil::MemoryFilesystem filesystem;
        // Makes the folder exist that sub/../b.xcconfig passes through.
        filesystem.addDirectory("/p/sub");
        for (auto const &file : c.files) {
            filesystem.addFile(file.first, file.second);
        }
        Config::Diagnostics diagnostics;
        auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig", &diagnostics);
        ASSERT_TRUE(config);
        EXPECT_EQ(c.settings, Describe(config->level()));
        EXPECT_EQ(std::vector<std::string> { c.warning }, diagnostics.warnings);
    }
}

TEST(XCConfig, IncludeCycleThroughSymbolicLink)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", "#include \"loop/a.xcconfig\"\n");
    // The link leads back to its own folder, so /p/loop/a.xcconfig is a.xcconfig under another
    // name. The circle must be noticed at the first include, although the two paths differ as
    // text; the warning shows the path through the link.
    filesystem.addSymbolicLink("/p/loop", "/p");
    Config::Diagnostics diagnostics;
    EXPECT_TRUE(Config::Load(&filesystem, Empty(), "/p/a.xcconfig", &diagnostics));
    EXPECT_EQ(std::vector<std::string> { "/p/a.xcconfig:1: include cycle: '/p/loop/a.xcconfig' includes itself; going on without it" }, diagnostics.warnings);
}

TEST(XCConfig, SameFileIncludedTwiceIsNoCycle)
{
    libutil::MemoryFilesystem filesystem;
    // The first include of c is finished before the second begins, so c does not include itself.
    // Both inclusions count, and C = 1 appears before and after A.
    filesystem.addFile("/p/a.xcconfig", "#include \"c.xcconfig\"\nA = 1\n#include \"c.xcconfig\"\n");
    filesystem.addFile("/p/c.xcconfig", "C = 1\n");
    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig");
    ASSERT_TRUE(config);
    EXPECT_EQ((std::vector<std::string> { "C = 1", "A = 1", "C = 1" }), Describe(config->level()));
}

TEST(XCConfig, ConditionalSettingsFromFile)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", "CODE_SIGN_IDENTITY = Mac\nCODE_SIGN_IDENTITY[sdk=iphoneos*] = iPhone Developer\n");
    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig");
    ASSERT_TRUE(config);
    Environment environment;
    environment.insertFront(config->level(), false);
    // The value iphoneos17.0 matches the pattern iphoneos*, so the conditional line applies and,
    // being the later one, wins. With no SDK given only the plain line applies.
    EXPECT_EQ("iPhone Developer", environment.resolve("CODE_SIGN_IDENTITY", Condition({ { "sdk", "iphoneos17.0" } })));
    EXPECT_EQ("Mac", environment.resolve("CODE_SIGN_IDENTITY"));
}

/* "#include?" loads the file when it is there and adds nothing when it is not,
 * silently; a file that is there but broken is loaded without its bad line. */
TEST(XCConfig, OptionalInclude)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", "A = 1\n#include? \"present.xcconfig\"\n#include? \"missing.xcconfig\"\nB = 2\n");
    filesystem.addFile("/p/present.xcconfig", "C = 3\n");
    filesystem.addFile("/p/broken.xcconfig", "#include? \"bad.xcconfig\"\n");
    filesystem.addFile("/p/bad.xcconfig", "D\n");

    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig");
    ASSERT_TRUE(config);
    EXPECT_EQ((std::vector<std::string> { "A = 1", "C = 3", "B = 2" }), Describe(config->level()));

    Config::Diagnostics diagnostics;
    // The same load again, now with diagnostics, to show that the missing optional file leaves no
    // warning.
    config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig", &diagnostics);
    EXPECT_TRUE(diagnostics.warnings.empty());
    // The question mark excuses only a file that is absent. Here bad.xcconfig is present, so its
    // bad line is reported as usual, and as it has no other line the level stays empty.
    config = Config::Load(&filesystem, Empty(), "/p/broken.xcconfig", &diagnostics);
    ASSERT_TRUE(config);
    EXPECT_TRUE(config->level().settings().empty());
    EXPECT_EQ(std::vector<std::string> { "/p/bad.xcconfig:1: expected a setting assignment (NAME = value), found 'D'; ignoring the line" }, diagnostics.warnings);
}

/* Every path a load read or looked for, each once, in the order it came
 * to them: what a change of would change the load. */
TEST(XCConfig, FilePathsOfALoad)
{
    libutil::MemoryFilesystem filesystem;
    // The paths follow the order of reading, going into each include before the next line: b and
    // the file b looks for come before gone/missing and sub/c. The second include of b, and the
    // two paths in sub/c that lead back to known files, add nothing. Files that were not found are
    // listed too.
    filesystem.addFile("/p/a.xcconfig", "#include \"b.xcconfig\"\n#include? \"gone/missing.xcconfig\"\n#include \"sub/c.xcconfig\"\n#include \"b.xcconfig\"\n");
    filesystem.addFile("/p/b.xcconfig", "B = 1\n#include? \"missing.xcconfig\"\n");
    filesystem.addFile("/p/sub/c.xcconfig", "#include? \"../b.xcconfig\"\n#include? \"../gone/missing.xcconfig\"\n");

    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig");
    ASSERT_TRUE(config);
    EXPECT_EQ((std::vector<std::string> {
        "/p/a.xcconfig", "/p/b.xcconfig", "/p/missing.xcconfig", "/p/gone/missing.xcconfig", "/p/sub/c.xcconfig",
    }), config->filePaths());
    /* Included files are shared, and keep no list of their own. */
    ASSERT_FALSE(config->includes().empty());
    // Only the config returned for the whole load carries the list.
    EXPECT_TRUE(config->includes().front().config()->filePaths().empty());
}

namespace {

std::string ChainFile(size_t index)
{
    return "/p/f" + std::to_string(index) + ".xcconfig";
}

/* Files f<first>..f<last>, each setting its own number and including the next
 * `times` times; the last includes `tail` when given. */
void AddChain(libutil::MemoryFilesystem *filesystem, size_t first, size_t last, int times, std::string const &tail = std::string())
{
    // With first 0, last 2 and times 1, f0 sets F0 and includes f1, f1 sets F1 and includes f2,
    // and f2 sets only F2.
    for (size_t i = first; i <= last; ++i) {
        std::string contents = "F" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        std::string next = i < last ? "f" + std::to_string(i + 1) + ".xcconfig" : tail;
        // An empty next name means the chain ends here, so the last file gets no include line
        // unless a tail is given.
        for (int n = 0; !next.empty() && n < times; ++n) {
            contents += "#include \"" + next + "\"\n";
        }
        filesystem->addFile(ChainFile(i), contents);
    }
}

}

TEST(XCConfig, IncludeDepthIsCapped)
{
    libutil::MemoryFilesystem filesystem;
    // This makes 257 files, f0 to f256. Starting at f1 nests exactly 256 of them, the most
    // allowed, and all their settings arrive.
    AddChain(&filesystem, 0, 256, 1);
    std::string error;
    auto deepest = Config::Load(&filesystem, Empty(), ChainFile(1), &error);
    ASSERT_TRUE(deepest) << error;
    EXPECT_EQ(256u, deepest->level().settings().size());

    /* One more file: the deepest include is passed over, the rest applies. */
    Config::Diagnostics diagnostics;
    auto capped = Config::Load(&filesystem, Empty(), ChainFile(0), &diagnostics);
    ASSERT_TRUE(capped);
    EXPECT_EQ(256u, capped->level().settings().size());
    EXPECT_EQ(std::vector<std::string> { "/p/f255.xcconfig:2: includes nested deeper than 256 files; going on without it" }, diagnostics.warnings);

    /* A file loaded before counts with its own includes where it is
     * included again: f300 takes f301..f399 and then the chain f2..f256. */
    AddChain(&filesystem, 300, 399, 1, "f2.xcconfig");
    // Through the first include, top and f2 to f256 make 256 files, which just fits. Through the
    // second, top and f300 to f399 are already 101 files, and the 255 of the known chain would
    // bring that to 356. The include of f2 in f399 is therefore refused as a whole, not partway
    // down the chain.
    filesystem.addFile("/p/top.xcconfig", "#include \"f2.xcconfig\"\n#include \"f300.xcconfig\"\n");
    ASSERT_TRUE(Config::Load(&filesystem, Empty(), "/p/top.xcconfig", &diagnostics));
    // The diagnostics were used for the load before; the warning of that load is gone, so each
    // load starts its list anew.
    EXPECT_EQ(std::vector<std::string> { "/p/f399.xcconfig:2: includes nested deeper than 256 files; going on without it" }, diagnostics.warnings);
}

TEST(XCConfig, FileIncludedManyTimesIsLoadedOnce)
{
    /* Each of 64 files includes the next twice: 2^64 inclusions. */
    libutil::MemoryFilesystem filesystem;
    AddChain(&filesystem, 0, 63, 2);
    std::string error;
    auto config = Config::Load(&filesystem, Empty(), ChainFile(0), &error);
    ASSERT_TRUE(config) << error;
    ASSERT_EQ(2u, config->includes().size());
    // The same config object stands behind both includes, so a file reached again by the same path
    // is not read or built a second time. Without this the number of loads would double with each
    // file.
    EXPECT_EQ(config->includes()[0].config(), config->includes()[1].config());

    Level level = config->level();
    // The level must not grow with the number of inclusions either: each of the 64 settings
    // appears once.
    EXPECT_EQ(64u, level.settings().size());
    Environment environment;
    environment.insertFront(level, false);
    EXPECT_EQ("0", environment.resolve("F0"));
    EXPECT_EQ("63", environment.resolve("F63"));
}

TEST(XCConfig, PathsReadInOneLoadAreCapped)
{
    /* Two links to the folder make every file reachable by twice as many
     * paths as the one before it. */
    libutil::MemoryFilesystem filesystem;
    filesystem.addSymbolicLink("/p/l1", "/p");
    filesystem.addSymbolicLink("/p/l2", "/p");
    // A file f<i> can be reached by 2^i different paths, such as /p/l1/l2/f2.xcconfig, so f10
    // alone has 1024. Sharing configs by path does not help here, as each path is new, and only a
    // cap on the paths keeps the load finite in practice.
    for (size_t i = 0; i < 30; ++i) {
        std::string next = "f" + std::to_string(i + 1) + ".xcconfig";
        filesystem.addFile(ChainFile(i), "#include \"l1/" + next + "\"\n#include \"l2/" + next + "\"\n");
    }
    filesystem.addFile(ChainFile(30), "A = 1\n");
    Config::Diagnostics diagnostics;
    auto config = Config::Load(&filesystem, Empty(), ChainFile(0), &diagnostics);
    ASSERT_TRUE(config);
    ASSERT_FALSE(diagnostics.warnings.empty());
    // Only the end of the message is compared, so the test does not depend on which include is the
    // first to meet the cap.
    EXPECT_NE(std::string::npos, diagnostics.warnings.front().find(": more than 1000 included files; going on without it")) << diagnostics.warnings.front();
    EXPECT_LE(diagnostics.warnings.size(), Config::MaximumWarnings + 1);
}

TEST(XCConfig, IncludedFifoOrDeviceIsSkipped)
{
    testsupport::TemporaryDirectory temporary;
    std::string fifo = temporary.path() + "/fifo.xcconfig";
    // Opening a FIFO for reading waits for a writer, and there is none here, while /dev/zero never
    // comes to an end. A loader that tried to read either one as a plain file would hang or run
    // out of memory.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    libutil::DefaultFilesystem filesystem;
    for (std::string const &included : { fifo, std::string("/dev/zero") }) {
        SCOPED_TRACE(included);
        std::string path = temporary.path() + "/a.xcconfig";
        ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(), path));
        std::string text = "#include \"" + included + "\"\n";
        ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(text.begin(), text.end()), path));
        Config::Diagnostics diagnostics;
        EXPECT_TRUE(Config::Load(&filesystem, Empty(), path, &diagnostics));
        // The included path is absolute, so it is used as it is and not placed below the temporary
        // folder.
        EXPECT_EQ(std::vector<std::string> { path + ":1: unable to read included file '" + included + "'; going on without it" }, diagnostics.warnings);
    }
}

/* References nested past the depth limit fail the resolution instead of
 * giving a value short of what they name, and the message says which line
 * of which file set the setting where it stopped. */
TEST(XCConfig, TooDeepReferencesNameTheFileAndLine)
{
    std::string contents = "// distinct settings, each naming the next\n";
    for (int i = 600; i > 0; --i) {
        contents += "S" + std::to_string(i) + " = $(S" + std::to_string(i - 1) + ")\n";
    }
    contents += "S0 = end\n";
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", contents);
    auto config = Config::Load(&filesystem, Empty(), "/p/a.xcconfig");
    ASSERT_TRUE(config);
    Environment environment;
    environment.insertFront(config->level(), false);

    /* S600 is on line 2, S<i> on line 602 - i; the limit stops at the
     * 513th setting, S88. */
    std::string const expected = "build setting 'S88' (/p/a.xcconfig:514) nests references more than 512 deep";
    std::string error;
    EXPECT_FALSE(environment.resolve("S600", Condition::Empty(), &error));
    EXPECT_EQ(expected, error);
    // Cleared so that the next check cannot pass on the text left by the call before.
    error.clear();
    // Working out all values at once meets the same limit and reports the same setting as
    // resolving S600 alone.
    EXPECT_FALSE(environment.computeValues(Condition::Empty(), &error));
    EXPECT_EQ(expected, error);

    testing::internal::CaptureStderr();
    // Without an error argument, a failed resolution gives an empty string and prints the message
    // to the error stream itself.
    EXPECT_EQ("", environment.resolve("S600"));
    EXPECT_EQ("error: " + expected + "\n", testing::internal::GetCapturedStderr());

    /* Within the limit the chain resolves in full. */
    EXPECT_EQ("end", environment.resolve("S500", Condition::Empty(), &error));
}
