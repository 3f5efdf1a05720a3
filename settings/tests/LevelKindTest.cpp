/*
 * How the three kinds of level decide between settings of one name: which
 * one wins, and what "$(inherited)" in a configuration file's line takes.
 * Each case is resolved both one setting at a time and with all values at
 * once, which walk the levels differently.
 */

#include <pbxsetting/Environment.h>
#include <pbxsetting/Type.h>
#include <pbxsetting/XC/Config.h>

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

using pbxsetting::Condition;
using pbxsetting::Environment;
using pbxsetting::Level;
using pbxsetting::Setting;
using pbxsetting::XC::Config;

namespace {

Level Lines(std::initializer_list<char const *> lines, Level::Kind kind)
{
    std::vector<Setting> settings;
    for (char const *line : lines) {
        settings.push_back(*Setting::Parse(std::string(line)));
    }
    return Level(settings, kind);
}

Condition const X86({ { "arch", "x86_64" } });
Condition const Arm({ { "arch", "arm64" } });

/* `name` resolved alone and among all values agree; that value. */
std::string Resolve(Environment const &environment, std::string const &name, Condition const &condition)
{
    std::string alone = environment.resolve(name, condition);
    auto all = environment.computeValues(condition);
    EXPECT_EQ(alone, all[name]) << name;
    return alone;
}

}

/* Files /p/a.xcconfig (loaded) and /p/b.xcconfig (for includes), above a
 * project level holding `A = P`, `B = Q` and `OTHER_CFLAGS = -DPROJ=1`. */
TEST(LevelKind, InheritanceWithinConfigurationFile)
{
    struct Case {
        char const *description;
        char const *file;
        char const *included;
        char const *name;
        Condition const &condition;
        char const *value;
    };
    Case const cases[] = {
        { "included file's value, then the project's",
          "#include \"b.xcconfig\"\nOTHER_CFLAGS = $(inherited) -DPODS_SEEN=1\n", "OTHER_CFLAGS = $(inherited) -DV=2\n",
          "OTHER_CFLAGS", Condition::Empty(), "-DPROJ=1 -DV=2 -DPODS_SEEN=1" },
        { "own name", "A = a\nA = $(A) b\n", "", "A", Condition::Empty(), "a b" },
        { "inherited", "B = x\nB = $(inherited) y\n", "", "B", Condition::Empty(), "x y" },
        { "chain of three lines", "A = 1\nA = $(inherited) 2\nA = $(A) 3\n", "", "A", Condition::Empty(), "1 2 3" },
        { "no earlier line: the level below", "A = $(inherited) x\n", "", "A", Condition::Empty(), "P x" },
        { "condition of the later line, matching", "A = 1\nA[arch=x86_64] = $(inherited) 2\n", "", "A", X86, "1 2" },
        { "condition of the later line, not matching", "A = 1\nA[arch=x86_64] = $(inherited) 2\n", "", "A", Arm, "1" },
        { "earlier line whose condition does not match", "A[arch=arm64] = no\nA = $(inherited) 2\n", "", "A", X86, "P 2" },
        { "earlier line whose condition matches", "A[arch=arm64] = yes\nA = $(inherited) 2\n", "", "A", Arm, "yes 2" },
        { "line after the include wins", "A = $(inherited) 1\n#include \"b.xcconfig\"\n", "A = $(inherited) 2\n", "A", Condition::Empty(), "P 1 2" },
        { "included file in the middle", "A = 1\n#include \"b.xcconfig\"\nA = $(inherited) 3\n", "A = $(A) 2\n", "A", Condition::Empty(), "1 2 3" },
        { "later plain line wins over an earlier conditional one", "A[arch=x86_64] = 2\nA = 3\n", "", "A", X86, "3" },
        { "reference to another setting starts from the top", "A = 1\nB = $(A)\nA = $(inherited) 2\n", "", "B", Condition::Empty(), "1 2" },
        { "other names unaffected", "A = 1\nB = $(inherited) b\n", "", "B", Condition::Empty(), "Q b" },
        { "later line without inheritance replaces", "A = 1\nA = 2\n", "", "A", Condition::Empty(), "2" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        libutil::MemoryFilesystem filesystem;
        filesystem.addFile("/p/a.xcconfig", c.file);
        filesystem.addFile("/p/b.xcconfig", c.included);
        Config::Diagnostics diagnostics;
        auto config = Config::Load(&filesystem, Environment(), "/p/a.xcconfig", &diagnostics);
        ASSERT_TRUE(config) << diagnostics.error;
        EXPECT_TRUE(diagnostics.warnings.empty());

        Environment environment;
        environment.insertFront(Lines({ "A = P", "B = Q", "OTHER_CFLAGS = -DPROJ=1" }, Level::Kind::Dictionary), false);
        environment.insertFront(config->level(), false);
        EXPECT_EQ(c.value, Resolve(environment, c.name, c.condition));

        /* The level a file hands over when loaded for it alone is the same. */
        Environment taken;
        taken.insertFront(Lines({ "A = P", "B = Q", "OTHER_CFLAGS = -DPROJ=1" }, Level::Kind::Dictionary), false);
        taken.insertFront(std::move(*config).level(), false);
        EXPECT_EQ(c.value, Resolve(taken, c.name, c.condition));
    }
}

/* A project file's settings are one value per name and condition: a line
 * there never inherits from another of the same level. So do other lists. */
TEST(LevelKind, InheritanceSkipsTheRestOfOtherLevels)
{
    for (Level::Kind kind : { Level::Kind::Dictionary, Level::Kind::List }) {
        SCOPED_TRACE(static_cast<int>(kind));
        Environment environment;
        environment.insertFront(Lines({ "A = 0" }, Level::Kind::List), false);
        environment.insertFront(Lines({ "A = 1", "A[arch=x86_64] = $(inherited) 2", "B = x", "B = $(B) y" }, kind), false);
        EXPECT_EQ("0 2", Resolve(environment, "A", X86));
        EXPECT_EQ("1", Resolve(environment, "A", Arm));
        EXPECT_EQ(" y", Resolve(environment, "B", Condition::Empty()));
    }
}

TEST(LevelKind, MostSpecificConditionTable)
{
    Condition const debugLinux({ { "config", "Debug" }, { "sdk", "linux" }, { "arch", "x86_64" } });
    Condition const releaseLinux({ { "config", "Release" }, { "sdk", "linux" }, { "arch", "x86_64" } });
    struct Case {
        char const *description;
        std::initializer_list<char const *> lines;
        Condition const &condition;
        char const *dictionary;
        char const *list;
    };
    Case const cases[] = {
        { "two keys over one, sorted key order", { "Y[config=Debug][sdk=linux*] = two", "Y[sdk=linux*] = one" }, debugLinux, "two", "one" },
        { "two keys over one, other order", { "Y[sdk=linux*] = one", "Y[config=Debug][sdk=linux*] = two" }, debugLinux, "two", "two" },
        { "two keys in one group", { "Y[config=Debug,sdk=linux*] = two", "Y[sdk=linux*] = one" }, debugLinux, "two", "one" },
        { "more specific does not match", { "Y[config=Debug][sdk=linux*] = two", "Y[sdk=linux*] = one" }, releaseLinux, "one", "one" },
        { "conditional over plain written after it", { "Y[arch=x86_64] = c", "Y = plain" }, debugLinux, "c", "plain" },
        { "plain where no condition matches", { "Y[arch=arm64] = c", "Y = plain" }, debugLinux, "plain", "plain" },
        { "later among equals", { "Y[arch=*] = first", "Y[sdk=*] = second" }, debugLinux, "second", "second" },
        { "later among equals, swapped", { "Y[sdk=*] = second", "Y[arch=*] = first" }, debugLinux, "first", "first" },
        { "three keys over two over one",
          { "Y[config=Debug][sdk=linux*][arch=x86_64] = three", "Y[config=Debug][sdk=linux*] = two", "Y[sdk=linux*] = one", "Y = none" },
          debugLinux, "three", "none" },
        { "no lookup keys", { "Y[sdk=linux*] = one", "Y = none" }, Condition::Empty(), "none", "none" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        Environment dictionary;
        dictionary.insertFront(Lines(c.lines, Level::Kind::Dictionary), false);
        EXPECT_EQ(c.dictionary, Resolve(dictionary, "Y", c.condition));

        /* A configuration file, and any other list, keeps the later line. */
        for (Level::Kind kind : { Level::Kind::List, Level::Kind::Sequence }) {
            Environment list;
            list.insertFront(Lines(c.lines, kind), false);
            EXPECT_EQ(c.list, Resolve(list, "Y", c.condition));
        }
    }
}

TEST(LevelKind, DictionaryKeepsItsSettingsInOrder)
{
    Level level = Lines({ "Y = a", "Y[sdk=x] = b", "Z = c" }, Level::Kind::Dictionary);
    EXPECT_EQ(Level::Kind::Dictionary, level.kind());
    ASSERT_EQ(3u, level.settings().size());
    EXPECT_EQ("a", level.settings()[0].value().raw());
    EXPECT_EQ("b", level.settings()[1].value().raw());
    EXPECT_EQ(std::make_pair(true, pbxsetting::Value::String("b")), level.get("Y", Condition({ { "sdk", "x" } })));
    EXPECT_EQ(Level::Kind::List, Level(std::vector<Setting> {}).kind());
}

TEST(LevelKind, FindEarlier)
{
    Level sequence = Lines({ "A = 1", "A[arch=arm64] = 2", "B = 0", "A = 3" }, Level::Kind::Sequence);
    std::vector<Setting> const &settings = sequence.settings();
    EXPECT_EQ(&settings[0], sequence.findEarlier(settings[3], X86));
    EXPECT_EQ(&settings[1], sequence.findEarlier(settings[3], Arm));
    EXPECT_EQ(nullptr, sequence.findEarlier(settings[0], X86));
    EXPECT_EQ(nullptr, sequence.findEarlier(settings[2], X86));

    /* A setting of another level, and levels of other kinds, have none. */
    Setting outside = *Setting::Parse(std::string("A = 4"));
    EXPECT_EQ(nullptr, sequence.findEarlier(outside, X86));
    Level list = Lines({ "A = 1", "A = 3" }, Level::Kind::List);
    EXPECT_EQ(nullptr, list.findEarlier(list.settings()[1], X86));
}

/* Lines each taking what the line before gives twice would take time
 * doubling with every line; texts growing so stop at the length limit. */
TEST(LevelKind, LinesInheritingTwiceResolveInLinearTime)
{
    for (char const *first : { "A = ", "A = x" }) {
        SCOPED_TRACE(first);
        std::vector<Setting> lines = { *Setting::Parse(std::string(first)) };
        for (int i = 0; i < 64; ++i) {
            lines.push_back(*Setting::Parse(std::string(i % 2 == 0 ? "A = $(inherited)$(A)" : "A = $(A)$(inherited)")));
        }
        Environment environment;
        environment.insertFront(Level(lines, Level::Kind::Sequence), false);
        std::string error;
        auto value = environment.resolve("A", Condition::Empty(), &error);
        auto all = environment.computeValues(Condition::Empty(), &error);
        if (std::string(first) == "A = ") {
            ASSERT_TRUE(value);
            EXPECT_EQ("", *value);
            ASSERT_TRUE(all);
            EXPECT_EQ("", (*all)["A"]);
        } else {
            EXPECT_FALSE(value);
            EXPECT_FALSE(all);
            EXPECT_EQ("build setting 'A' resolves to more than 16777216 bytes", error);
        }
    }
}

/* Generated configuration files add to a setting line after line, many
 * thousands of times; every line reaches the value, whatever side of what
 * it inherits it writes on, and in the same time as one pass. */
TEST(LevelKind, LongChainsOfLinesResolveInFull)
{
    struct Case {
        char const *description;
        /* The line numbered i, and the text it gives after `inherited`. */
        std::string (*line)(int i);
        std::string (*after)(std::string const &inherited, int i);
    };
    Case const cases[] = {
        { "appending", [](int i) { return "A = $(inherited) -DX" + std::to_string(i); },
          [](std::string const &inherited, int i) { return inherited + " -DX" + std::to_string(i); } },
        { "appending through its own name", [](int i) { return "A = $(A) -DX" + std::to_string(i); },
          [](std::string const &inherited, int i) { return inherited + " -DX" + std::to_string(i); } },
        { "prepending", [](int i) { return "A = -DX" + std::to_string(i) + " $(inherited)"; },
          [](std::string const &inherited, int i) { return "-DX" + std::to_string(i) + " " + inherited; } },
        { "both sides", [](int i) { return "A = <" + std::to_string(i) + " $(inherited) " + std::to_string(i) + ">"; },
          [](std::string const &inherited, int i) { return "<" + std::to_string(i) + " " + inherited + " " + std::to_string(i) + ">"; } },
        /* Every thousandth line names what it inherits twice. */
        { "some lines repeating it",
          [](int i) { return i % 1000 == 999 ? std::string("A = $(inherited)|$(A)") : "A = " + std::to_string(i) + " $(inherited)"; },
          [](std::string const &inherited, int i) { return i % 1000 == 999 ? inherited + "|" + inherited : std::to_string(i) + " " + inherited; } },
    };
    int const count = 5000;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        std::vector<Setting> lines;
        std::string expected = "P";
        for (int i = 0; i < count; ++i) {
            lines.push_back(*Setting::Parse(c.line(i)));
            expected = c.after(expected, i);
        }
        lines.push_back(*Setting::Parse(std::string("B = [$(A)]")));

        Environment environment;
        environment.insertFront(Lines({ "A = P" }, Level::Kind::Dictionary), false);
        environment.insertFront(Level(lines, Level::Kind::Sequence), false);
        testing::internal::CaptureStderr();
        EXPECT_EQ(expected, Resolve(environment, "A", Condition::Empty()));
        EXPECT_EQ("[" + expected + "]", Resolve(environment, "B", Condition::Empty()));
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
    }
}

/* A file of 100,000 lines each adding a word to one setting (3.7 MB, a
 * value of 0.9 MB) resolves to one text of every word, and is held to the
 * length bounds by that text alone, not by each line's share of it. */
TEST(LevelKind, FileOfOneHundredThousandLinesAddingToOneSetting)
{
    int const count = 100000;
    std::string file;
    for (int i = 0; i < count; ++i) {
        file += "OTHER_CFLAGS = $(inherited) -DX" + std::to_string(i) + "\n";
    }
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/p/a.xcconfig", file);
    Config::Diagnostics diagnostics;
    auto config = Config::Load(&filesystem, Environment(), "/p/a.xcconfig", &diagnostics);
    ASSERT_TRUE(config) << diagnostics.error;
    Level level = std::move(*config).level();
    ASSERT_EQ(size_t(count), level.settings().size());

    Environment environment;
    environment.insertFront(Lines({ "OTHER_CFLAGS = -DPROJ=1" }, Level::Kind::Dictionary), false);
    environment.insertFront(level, false);

    std::string error;
    EXPECT_TRUE(environment.checkLength({ level }, Condition::Empty(), &error)) << error;
    auto all = environment.computeValues(Condition::Empty(), &error);
    ASSERT_TRUE(all) << error;
    std::string const &text = (*all)["OTHER_CFLAGS"];
    std::vector<std::string> words = pbxsetting::Type::ParseList(text);
    ASSERT_EQ(size_t(count) + 1, words.size());
    EXPECT_EQ("-DPROJ=1", words.front());
    EXPECT_EQ("-DX0", words[1]);
    EXPECT_EQ("-DX" + std::to_string(count - 1), words.back());
    EXPECT_EQ(text, environment.resolve("OTHER_CFLAGS", Condition::Empty()));
}

/* Lines of a chain that close a reference cycle give the empty text for
 * that reference only, once warned. */
TEST(LevelKind, CycleInsideAChainOfLines)
{
    Environment environment;
    environment.insertFront(Lines({ "A = a", "A = $(inherited) b", "A = $(inherited) $(C)", "A = $(inherited) d", "C = <$(A)>" }, Level::Kind::Sequence), false);
    testing::internal::CaptureStderr();
    EXPECT_EQ("a b <> d", environment.resolve("A"));
    EXPECT_EQ("warning: build setting 'A' refers to itself through a reference cycle; using the empty text\n", testing::internal::GetCapturedStderr());
}
