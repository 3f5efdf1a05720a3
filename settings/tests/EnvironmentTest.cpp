/*
 * Checks how a stack of levels turns setting names into text: which level wins, what inherited and
 * self-naming references take, how conditions select lines, and how cycles, deep nesting and
 * overlong texts end. The tests build an Environment, often through Lines and Stack, then ask it
 * by resolve for one name, by expand for a loose value, or by computeValues for the whole map.
 * Messages count as part of the result, read from captured stderr or from the error string a call
 * is given. Each test builds its own environments, so no order between tests is needed.
 */
#include <pbxsetting/Environment.h>

#include <gtest/gtest.h>

#include <initializer_list>

using pbxsetting::Condition;
using pbxsetting::Environment;
using pbxsetting::Level;
using pbxsetting::Setting;
using pbxsetting::Value;

namespace {

// Order and repeated names are kept, because later lines of a level win over earlier matching
// ones. No kind is passed, so the level is a List, in which "$(inherited)" skips the rest of its
// own level.
Level Lines(std::initializer_list<char const *> lines)
{
    std::vector<Setting> settings;
    for (char const *line : lines) {
        // The parse result is dereferenced unchecked, so each text passed in must be a valid
        // setting line.
        settings.push_back(*Setting::Parse(std::string(line)));
    }
    return Level(settings);
}

/* Levels given highest priority first, all non-default. */
Environment Stack(std::initializer_list<Level> levels)
{
    Environment environment;
    for (Level const &level : levels) {
        // Inserting at the back puts each level below the one before, which makes the order of the
        // list the order of priority.
        environment.insertBack(level, false);
    }
    return environment;
}

}

// Each row resolves one name without a condition. An undefined name gives the empty text rather
// than an error, both when asked for directly and inside another value.
TEST(Environment, ResolveTable)
{
    struct Case {
        char const *description;
        Environment environment;
        char const *name;
        char const *value;
    };
    // In "inherited chain" the top line needs the A below it, the second line needs the next, the
    // third level has no A and is passed over, and the last gives 1, so the text grows back up as
    // "1", "1 2", "1 2 3".
    Case const cases[] = {
        { "literal", Stack({ Lines({ "A = a" }) }), "A", "a" },
        { "undefined", Stack({ Lines({ "A = a" }) }), "B", "" },
        { "no levels", Environment(), "A", "" },
        { "reference", Stack({ Lines({ "A = $(B)/x", "B = b" }) }), "A", "b/x" },
        { "undefined reference", Stack({ Lines({ "A = [$(B)]" }) }), "A", "[]" },
        { "first level wins", Stack({ Lines({ "A = 1" }), Lines({ "A = 2" }) }), "A", "1" },
        { "inherited", Stack({ Lines({ "A = $(inherited) x" }), Lines({ "A = y" }) }), "A", "y x" },
        { "self reference inherits", Stack({ Lines({ "A = $(A) x" }), Lines({ "A = y" }) }), "A", "y x" },
        { "braced self reference", Stack({ Lines({ "A = ${A} x" }), Lines({ "A = y" }) }), "A", "y x" },
        { "inherited chain", Stack({ Lines({ "A = $(inherited) 3" }), Lines({ "A = $(inherited) 2" }), Lines({ "B = 0" }), Lines({ "A = 1" }) }), "A", "1 2 3" },
        { "inherited at bottom", Stack({ Lines({ "B = 0" }), Lines({ "A = $(inherited) x" }) }), "A", " x" },
        { "inherited with nothing below", Stack({ Lines({ "A = $(inherited) x" }), Lines({ "B = y" }) }), "A", " x" },
        { "same level never inherited from", Stack({ Lines({ "A = 1", "A = $(inherited) 2" }) }), "A", " 2" },
        { "reference starts from the top", Stack({ Lines({ "A = a" }), Lines({ "A = b", "B = $(A)" }) }), "B", "a" },
        { "built name", Stack({ Lines({ "KIND = C", "C_FLAGS = -c", "X = $($(KIND)_FLAGS)" }) }), "X", "-c" },
        { "built name inherits", Stack({ Lines({ "N = A", "A = $($(N)) 2" }), Lines({ "A = 1" }) }), "A", "1 2" },
        { "inherited inside a referenced setting", Stack({ Lines({ "B = $(A)", "A = $(inherited) top" }), Lines({ "A = low" }) }), "B", "low top" },
        { "modified self reference is a plain reference", Stack({ Lines({ "B = X" }), Lines({ "A = $(B:lower)" }) }), "A", "x" },
        { "bare reference", Stack({ Lines({ "A = $B-c", "B = b" }) }), "A", "b-c" },
        { "nested inherited chain through references",
          Stack({ Lines({ "FLAGS = $(inherited) $(EXTRA)", "EXTRA = -e" }), Lines({ "FLAGS = $(inherited) -b" }), Lines({ "FLAGS = -a" }) }),
          "FLAGS", "-a -b -e" },
    };
    for (Case const &c : cases) {
        // All rows share one assertion, so the description is what tells a failing row from the
        // others.
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.value, c.environment.resolve(c.name));
    }
}

TEST(Environment, ConditionalInheritance)
{
    // With arch x86_64 the second line wins, and its "$(inherited)" passes over "A = 1" beside it
    // to take 0 from the level below, giving "0 2". Under another arch, or none, only the plain
    // line matches.
    Environment environment = Stack({ Lines({ "A = 1", "A[arch=x86_64] = $(inherited) 2" }), Lines({ "A = 0" }) });
    EXPECT_EQ("0 2", environment.resolve("A", Condition({ { "arch", "x86_64" } })));
    EXPECT_EQ("1", environment.resolve("A", Condition({ { "arch", "arm64" } })));
    EXPECT_EQ("1", environment.resolve("A"));
}

// Runs each lookup on a copy of one environment that carries the row's condition, and expects the
// same text as when the condition is handed to the lookup itself.
TEST(Environment, OwnConditionTable)
{
    /* Lookups without a condition of their own use the environment's. */
    Environment environment = Stack({
        Lines({
            "DEFINES[arch=*] = $(inherited) DEBUG=1",
            "SDK_FLAG[sdk=macosx*] = mac",
            "SDK_FLAG[sdk=iphoneos*] = ios",
            "VARIANT_FLAG[variant=debug] = -g",
            "CONFIG_FLAG[config=Debug] = -O0",
            "BOTH[sdk=linux][arch=x86_64] = both",
            "REF = $(DEFINES)|$(SDK_FLAG)",
        }),
        Lines({ "DEFINES = BASE", "SDK_FLAG = none", "VARIANT_FLAG = plain", "CONFIG_FLAG = -Os", "BOTH = neither" }),
    });
    struct Case {
        char const *description;
        Condition condition;
        char const *name;
        char const *value;
    };
    // The two conditions differ in opposite ways: this one has config Debug without variant debug,
    // the next has variant debug without config Debug. A lookup that mixed up the two keys would
    // fail a row.
    Condition const linux({ { "sdk", "linux" }, { "arch", "x86_64" }, { "variant", "normal" }, { "config", "Debug" } });
    Condition const mac({ { "sdk", "macosx14.2" }, { "arch", "arm64" }, { "variant", "debug" }, { "config", "Release" } });
    Case const cases[] = {
        { "arch wildcard matches any arch", linux, "DEFINES", "BASE DEBUG=1" },
        { "arch wildcard needs an arch", Condition({ { "sdk", "linux" } }), "DEFINES", "BASE" },
        { "empty condition", Condition(), "DEFINES", "BASE" },
        { "sdk pattern", mac, "SDK_FLAG", "mac" },
        { "other sdk pattern never matches linux", linux, "SDK_FLAG", "none" },
        { "variant", mac, "VARIANT_FLAG", "-g" },
        { "other variant", linux, "VARIANT_FLAG", "plain" },
        { "config", linux, "CONFIG_FLAG", "-O0" },
        { "config is exact", mac, "CONFIG_FLAG", "-Os" },
        { "two keys", linux, "BOTH", "both" },
        { "two keys, one differs", mac, "BOTH", "neither" },
        { "references resolve under it", linux, "REF", "BASE DEBUG=1|none" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        // A fresh copy for each row keeps one row's condition from reaching the next, and leaves
        // the shared environment without one for the comparison at the end of the loop.
        Environment copy = environment;
        copy.setCondition(c.condition);
        EXPECT_EQ(c.value, copy.resolve(c.name));
        // The same name is taken by three routes, alone, as a reference in a loose value and out
        // of the full map, since each has to pick up the environment's condition by itself.
        EXPECT_EQ(c.value, copy.expand(Value::Variable(c.name)));
        EXPECT_EQ(c.value, copy.computeValues().at(c.name));
        /* A condition given to the lookup wins over the environment's. */
        EXPECT_EQ(environment.resolve(c.name, c.condition), copy.resolve(c.name, c.condition));
    }
    // The conditions were set on copies only, so the environment they were copied from must still
    // have none.
    EXPECT_TRUE(environment.condition().empty());
}

// A copy starts with the condition of its source, and from then on a change to either is not seen
// by the other.
TEST(Environment, ConditionIsCopiedAndReplaced)
{
    Environment environment = Stack({ Lines({ "A = o", "A[arch=x86_64] = x", "A[arch=arm64] = a" }) });
    environment.setCondition(Condition({ { "arch", "x86_64" } }));
    Environment copy = environment;
    EXPECT_EQ("x", copy.resolve("A"));
    // Giving a key that is already present replaces its value: the arch becomes arm64, so the
    // x86_64 line stops matching and A goes from "x" to "a".
    copy.setCondition(copy.condition().with("arch", "arm64"));
    EXPECT_EQ("a", copy.resolve("A"));
    EXPECT_EQ("x", environment.resolve("A"));
    // An empty condition takes the old one away, so neither arch line matches and the plain "A =
    // o" is left.
    copy.setCondition(Condition());
    EXPECT_EQ("o", copy.resolve("A"));
    EXPECT_TRUE(copy.condition().empty());
}

// A loose value belongs to no setting and no level, so "$(inherited)" in it has nothing to inherit
// from and is looked up as an ordinary name.
TEST(Environment, ExpandHasNoInheritanceContext)
{
    Environment environment = Stack({ Lines({ "A = a" }) });
    EXPECT_EQ("", environment.expand(Value::Parse("$(inherited)")));
    EXPECT_EQ("x-a", environment.expand(Value::Parse("x-$(A)")));

    // Here a setting really is named "inherited", which shows that the empty text above came from
    // an undefined name and not from special treatment of the word.
    Environment named = Stack({ Lines({ "inherited = value" }) });
    EXPECT_EQ("value", named.expand(Value::Parse("$(inherited)")));

    Environment conditional = Stack({ Lines({ "A = o", "A[sdk=mac*] = m" }) });
    EXPECT_EQ("o", conditional.expand(Value::Variable("A")));
    EXPECT_EQ("m", conditional.expand(Value::Variable("A"), Condition({ { "sdk", "macosx" } })));
}

// Default levels stay below the non-default ones whatever the order of the calls; front and back
// only choose the end within a level's own group.
TEST(Environment, PlacingLevels)
{
    // Each level holds a single NAME setting, so the raw value of its first setting identifies the
    // level when the order is read back.
    auto named = [](char const *name) { return Level({ Setting::Create("NAME", std::string(name)) }); };

    Environment environment;
    environment.insertBack(named("D1"), true);
    environment.insertBack(named("D2"), true);
    environment.insertFront(named("N1"), false);
    environment.insertFront(named("N2"), false);
    // The back of the non-default group is above the defaults, so N3 lands between N1 and D1, not
    // after D2.
    environment.insertBack(named("N3"), false);
    // The front of the default group is below the non-default levels: D0 goes above D1 but stays
    // under N3, and the top of the stack remains N2.
    environment.insertFront(named("D0"), true);

    std::vector<std::string> order;
    for (Level const &level : environment.levels()) {
        order.push_back(level.settings()[0].value().raw());
    }
    EXPECT_EQ((std::vector<std::string> { "N2", "N1", "N3", "D0", "D1", "D2" }), order);
    EXPECT_EQ(3u, environment.nonDefaultCount());
    EXPECT_EQ("N2", environment.resolve("NAME"));
}

// Covers both ends of each group in small steps, including the two rows where a default and a
// non-default level meet and the insertion order must not matter.
TEST(Environment, PlacingTable)
{
    struct Step {
        bool front;
        bool isDefault;
        char const *name;
    };
    struct Case {
        std::vector<Step> steps;
        std::vector<std::string> order;
        // How many levels at the start of the order are non-default, which is where the default
        // group begins.
        size_t nonDefault;
    };
    Case const cases[] = {
        { { { true, false, "A" }, { true, false, "B" } }, { "B", "A" }, 2 },
        { { { false, false, "A" }, { false, false, "B" } }, { "A", "B" }, 2 },
        { { { true, true, "A" }, { true, true, "B" } }, { "B", "A" }, 0 },
        { { { false, true, "A" }, { false, true, "B" } }, { "A", "B" }, 0 },
        { { { true, true, "D" }, { false, false, "N" } }, { "N", "D" }, 1 },
        { { { false, false, "N" }, { true, true, "D" } }, { "N", "D" }, 1 },
    };
    for (Case const &c : cases) {
        Environment environment;
        std::string trace;
        for (Step const &step : c.steps) {
            Level level({ Setting::Create("NAME", std::string(step.name)) });
            // Spells the steps out for failure messages, for example "back N; front(default) D; ",
            // because these rows have no description.
            trace += std::string(step.front ? "front" : "back") + (step.isDefault ? "(default) " : " ") + step.name + "; ";
            if (step.front) {
                environment.insertFront(level, step.isDefault);
            } else {
                environment.insertBack(level, step.isDefault);
            }
        }
        SCOPED_TRACE(trace);
        std::vector<std::string> order;
        for (Level const &level : environment.levels()) {
            order.push_back(level.settings()[0].value().raw());
        }
        EXPECT_EQ(c.order, order);
        EXPECT_EQ(c.nonDefault, environment.nonDefaultCount());
    }
}

TEST(Environment, CopiesAreIndependent)
{
    Environment base = Stack({ Lines({ "A = base" }) });
    Environment copy = base;
    // The new level goes above the copied one, so only the copy sees the new value and the extra
    // level.
    copy.insertFront(Lines({ "A = copy" }), false);
    EXPECT_EQ("base", base.resolve("A"));
    EXPECT_EQ("copy", copy.resolve("A"));
    EXPECT_EQ(1u, base.levels().size());
    EXPECT_EQ(2u, copy.levels().size());
}

TEST(Environment, ComputeValues)
{
    // B has a value only under sdk x. Without that sdk its name still appears in the map, with the
    // empty text, so callers can look up each name set anywhere in the levels.
    Environment environment = Stack({
        Lines({ "A = $(inherited) top", "C = $(A)/c" }),
        Lines({ "A = low", "B[sdk=x] = 1" }),
    });
    auto values = environment.computeValues(Condition::Empty());
    // The maps are compared whole, so an extra or a missing name fails as well as a wrong value.
    EXPECT_EQ((std::unordered_map<std::string, std::string> { { "A", "low top" }, { "B", "" }, { "C", "low top/c" } }), values);

    auto withSdk = environment.computeValues(Condition({ { "sdk", "x" } }));
    EXPECT_EQ("1", withSdk.at("B"));

    EXPECT_TRUE(Environment().computeValues(Condition::Empty()).empty());

    /* D is first met through C's reference, then as a name of its own, then
     * referenced again by E and through inheritance by the top D. */
    Environment later = Stack({
        Lines({ "D = $(inherited)+" }),
        Lines({ "C = $(D)/c", "D = d$(B:upper)", "E = $(D)$(D)", "B = b" }),
    });
    // The lower D is "d" plus the upper-cased b, "dB", and the top D adds "+". C and E must see
    // that full "dB+", never the lower value, whichever of them is worked out first.
    EXPECT_EQ((std::unordered_map<std::string, std::string> { { "B", "b" }, { "C", "dB+/c" }, { "D", "dB+" }, { "E", "dB+dB+" } }),
        later.computeValues(Condition::Empty()));
}

// Inheritance goes by position in the stack, not by which level or setting it is. The upper copy
// takes " x" from the lower one, which has nothing below it, so the result is " x x".
TEST(Environment, SameLevelTwiceInheritsFromTheCopyBelow)
{
    Level level = Lines({ "A = $(inherited) x" });
    Environment environment = Stack({ level, level });
    testing::internal::CaptureStderr();
    EXPECT_EQ(" x x", environment.resolve("A"));
    // Meeting an equal setting again further down is not a cycle, so nothing may be printed.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// A reference back to a setting that is still being resolved gives the empty text and a warning,
// while the text around it is kept.
TEST(Environment, ReferenceCycles)
{
    struct Case {
        char const *description;
        Environment environment;
        char const *name;
        char const *value;
        // The complete stderr text, so a repeated or additional warning fails the row too.
        char const *warnings;
    };
    // In the first row A writes "a" and asks for B, B writes "b" and asks for A, which is still
    // open and gives nothing, so the result is "ab". A self reference with a modifier does not
    // inherit, which is why the second row is a cycle.
    Case const cases[] = {
        { "two settings", Stack({ Lines({ "A = a$(B)", "B = b$(A)" }) }), "A", "ab",
          "warning: build setting 'A' refers to itself through a reference cycle; using the empty text\n" },
        { "self with modifier", Stack({ Lines({ "A = X$(A:lower)" }) }), "A", "X",
          "warning: build setting 'A' refers to itself through a reference cycle; using the empty text\n" },
        { "cycle reported once", Stack({ Lines({ "A = $(B)$(B)$(B)", "B = b$(A)" }) }), "A", "bbb",
          "warning: build setting 'A' refers to itself through a reference cycle; using the empty text\n" },
        { "cycle across levels", Stack({ Lines({ "A = $(B)" }), Lines({ "B = $(C)" }), Lines({ "C = c$(A:upper)" }) }), "A", "c",
          "warning: build setting 'A' refers to itself through a reference cycle; using the empty text\n" },
        { "cycle through a built name", Stack({ Lines({ "N = x$($(M):lower)", "M = N" }) }), "N", "x",
          "warning: build setting 'N' refers to itself through a reference cycle; using the empty text\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        // Only one capture of a stream can be open at a time, so each row has to fetch its text
        // before the next row starts.
        testing::internal::CaptureStderr();
        EXPECT_EQ(c.value, c.environment.resolve(c.name));
        EXPECT_EQ(c.warnings, testing::internal::GetCapturedStderr());
    }
}

TEST(Environment, BuiltSelfNameInherits)
{
    /* A name built from references that comes out as the setting's own
     * name is a reference to itself, so it inherits. */
    Environment environment = Stack({ Lines({ "N = $($(M)) x", "M = N" }), Lines({ "N = low" }) });
    testing::internal::CaptureStderr();
    EXPECT_EQ("low x", environment.resolve("N"));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// A and B form the loop and are each warned about once. C only leads into it, so it gets the empty
// text without a warning of its own.
TEST(Environment, ComputeValuesWithCycleWarnsOncePerSetting)
{
    Environment environment = Stack({ Lines({ "A = $(B)", "B = $(A)", "C = $(A)" }) });
    testing::internal::CaptureStderr();
    auto values = environment.computeValues(Condition::Empty());
    std::string warnings = testing::internal::GetCapturedStderr();
    EXPECT_EQ("", values.at("A"));
    EXPECT_EQ("", values.at("B"));
    EXPECT_EQ("", values.at("C"));
    EXPECT_EQ(
        "warning: build setting 'A' refers to itself through a reference cycle; using the empty text\n"
        "warning: build setting 'B' refers to itself through a reference cycle; using the empty text\n",
        warnings);
}

/* A chain of settings deeper than the limit fails, naming the setting
 * where it stopped, rather than exhaust the stack. */
TEST(Environment, LongChainFailsInsteadOfOverflowing)
{
    std::vector<Setting> settings;
    // Far deeper than the limit, so the walk has to be cut off by counting and not by the end of
    // the chain.
    int const length = 100000;
    for (int i = 0; i < length; ++i) {
        settings.push_back(Setting::Parse("S" + std::to_string(i), "$(S" + std::to_string(i + 1) + ")"));
    }
    settings.push_back(Setting::Create("S" + std::to_string(length), std::string("end")));
    Environment environment = Stack({ Level(settings) });

    testing::internal::CaptureStderr();
    EXPECT_EQ("", environment.resolve("S0"));
    // S0 to S511 are the 512 settings allowed inside one another; S512 would be one more, so it is
    // the one named.
    EXPECT_EQ("error: build setting 'S512' nests references more than 512 deep\n", testing::internal::GetCapturedStderr());

    /* A chain within the limit resolves in full. */
    EXPECT_EQ("end", environment.resolve("S" + std::to_string(length - 100)));
}

namespace {

/* A0 = x and A<i> = $(A<i-1>)$(A<i-1>): A<i> is 2^i bytes long, so A24 is
 * just the maximum length and A25 passes it. */
Environment Doubling(int count)
{
    std::vector<Setting> settings = { Setting::Create("A0", std::string("x")) };
    for (int i = 1; i < count; ++i) {
        std::string previous = "$(A" + std::to_string(i - 1) + ")";
        settings.push_back(Setting::Parse("A" + std::to_string(i), previous + previous));
    }
    settings.push_back(Setting::Parse("TOP", "$(A" + std::to_string(count - 1) + ")"));
    return Stack({ Level(settings) });
}

}

TEST(Environment, GrowingSettingsStopAtTheMaximumLength)
{
    // A39 would be 2^39 bytes long, so the lookup can only finish if growth is stopped on the way
    // and not measured at the end.
    Environment environment = Doubling(40);
    // The message names the setting that first passes the limit, A25 with 2^25 bytes, whichever
    // setting was asked for.
    std::string const expected = "build setting 'A25' resolves to more than 16777216 bytes";

    std::string error;
    EXPECT_FALSE(environment.resolve("A39", Condition::Empty(), &error));
    EXPECT_EQ(expected, error);

    // Cleared before each call, so that the text compared next can't be left over from the call
    // before.
    error.clear();
    EXPECT_FALSE(environment.computeValues(Condition::Empty(), &error));
    EXPECT_EQ(expected, error);

    error.clear();
    // Each half is exactly at the limit and together they are twice that. The overlong text
    // belongs to no setting, so the message has no name to give.
    EXPECT_FALSE(environment.expand(Value::Parse("$(A24)$(A24)"), Condition::Empty(), &error));
    EXPECT_EQ("a setting value resolves to more than 16777216 bytes", error);

    /* The calls without an error say so once and give the empty text. */
    testing::internal::CaptureStderr();
    EXPECT_EQ("", environment.resolve("TOP"));
    EXPECT_EQ("error: " + expected + "\n", testing::internal::GetCapturedStderr());

    /* Up to the limit a text resolves in full. */
    ext::optional<std::string> longest = environment.resolve("A24", Condition::Empty(), &error);
    // The next lines dereference the result, so the test must stop here if there is none.
    ASSERT_TRUE(longest);
    EXPECT_EQ(Environment::MaximumLength, longest->size());
    EXPECT_EQ(std::string::npos, longest->find_first_not_of('x'));
}

// One overlong setting must not cost the others their values when the caller passes no error
// string.
TEST(Environment, ComputeValuesWithoutErrorKeepsTheOtherSettings)
{
    // A0 to A25 plus TOP: A25 is the only A setting past the limit, and A24 sits exactly on it.
    Environment environment = Doubling(26);
    testing::internal::CaptureStderr();
    auto values = environment.computeValues(Condition::Empty());
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ("", values.at("A25"));
    EXPECT_EQ(size_t(1) << 24, values.at("A24").size());
    EXPECT_EQ(std::string::npos, errors.find("'A24'")) << errors;
    // The text is searched and not compared whole, so other messages may stand beside this one.
    EXPECT_NE(std::string::npos, errors.find("error: build setting 'A25' resolves to more than 16777216 bytes\n")) << errors;
}

/* Many settings that each name one long text: each is within the maximum
 * length, but all of them together would pass the maximum total length. */
TEST(Environment, ManyLongSettingsStopAtTheMaximumTotalLength)
{
    // A0 to A23, where A23 is 2^23 bytes, or 8 MiB, half the maximum for one setting.
    std::vector<Setting> settings = { Setting::Create("A0", std::string("x")) };
    for (int i = 1; i < 24; ++i) {
        std::string previous = "$(A" + std::to_string(i - 1) + ")";
        settings.push_back(Setting::Parse("A" + std::to_string(i), previous + previous));
    }
    std::vector<Setting> copies;
    // Forty copies of 8 MiB come to 320 MiB, past the total of 256 MiB, though no single one is
    // too long.
    for (int j = 0; j < 40; ++j) {
        copies.push_back(Setting::Parse("B" + std::to_string(j), "$(A23)"));
    }
    // A level of its own lets the copies be length-checked alone, while the texts they refer to
    // still come from the level below.
    Level copyLevel(copies);
    Environment environment = Stack({ copyLevel, Level(settings) });

    std::string error;
    EXPECT_FALSE(environment.computeValues(Condition::Empty(), &error));
    // Only the start of the message is compared. The A settings count toward this total as well,
    // so the setting at which it is passed is left open.
    EXPECT_EQ(0u, error.find("build settings resolve to more than 268435456 bytes together (at '")) << error;

    /* Thirty-two copies of 8 MiB are just the total; the next passes it. */
    error.clear();
    // Only the settings of the listed level are counted: B0 to B31 make 32 times 8 MiB, exactly
    // 268435456 bytes, and B32 is the first beyond. Counting the A settings too would reach the
    // total sooner.
    EXPECT_FALSE(environment.checkLength({ copyLevel }, Condition::Empty(), &error));
    EXPECT_EQ("build settings resolve to more than 268435456 bytes together (at 'B32')", error);

    /* Without an error the message is printed once, and the settings past
     * the total keep the empty text. */
    testing::internal::CaptureStderr();
    auto values = environment.computeValues(Condition::Empty());
    std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(0u, errors.find("error: build settings resolve to more than 268435456 bytes together")) << errors;
    // The first line break is also the last character, so there is exactly one message. On empty
    // text both sides would be npos, which is why the check before it is needed as well.
    EXPECT_EQ(errors.size() - 1, errors.find('\n')) << errors;
    size_t total = 0;
    for (auto const &entry : values) {
        total += entry.second.size();
    }
    EXPECT_LE(total, Environment::MaximumTotalLength);
    // Settings cut off by the total are still in the map with the empty text: 40 copies and 24 A
    // settings.
    EXPECT_EQ(40u + 24u, values.size());
}

TEST(Environment, BuiltNamesCountTowardTheDepthLimit)
{
    /* S<i> = $(P$(P...$(P$(S<i+1>))...)): each link of the chain recurses
     * through 63 built names as well as one setting. "Pend" = end makes
     * every built name resolve to "end", so a chain resolved in full gives
     * "end". */
    std::vector<Setting> settings;
    // Fewer settings than the limit of 512, so the chain can only fail if the built names count
    // too: 300 links of 64 steps are 19200.
    int const length = 300;
    for (int i = 0; i < length; ++i) {
        std::string value;
        for (int d = 0; d < 63; ++d) {
            value += "$(P";
        }
        // The innermost reference goes to the next link, and the 63 brackets close the names
        // opened by the loop.
        value += "$(S" + std::to_string(i + 1) + ")" + std::string(63, ')');
        settings.push_back(Setting::Parse("S" + std::to_string(i), value));
    }
    settings.push_back(Setting::Create("S" + std::to_string(length), std::string("end")));
    settings.push_back(Setting::Create("Pend", std::string("end")));
    Environment environment = Stack({ Level(settings) });

    std::string error;
    EXPECT_FALSE(environment.resolve("S0", Condition::Empty(), &error));
    EXPECT_NE(std::string::npos, error.find("nests references more than 512 deep")) << error;

    /* A short chain stays within the limit and resolves in full. */
    testing::internal::CaptureStderr();
    // Five links of 64 steps are about 320 deep, under the limit; eight would already make 512.
    EXPECT_EQ("end", environment.resolve("S" + std::to_string(length - 5)));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

// The dump lists non-default levels before defaults and shows raw values: "$(X)" stays unresolved.
TEST(Environment, Dump)
{
    Environment environment;
    environment.insertBack(Lines({ "D = $(X)" }), true);
    // Both lines of A are printed, in order, and the condition of the second is left out of the
    // output, so they differ only in their values.
    environment.insertFront(Lines({ "A = 1", "A[arch=x] = 2" }), false);
    testing::internal::CaptureStdout();
    environment.dump();
    EXPECT_EQ(
        "=== Remaining Levels ===\n"
        "Level:\n"
        "    A = 1\n"
        "    A = 2\n"
        "\n"
        "=== Default Levels ===\n"
        "Level:\n"
        "    D = $(X)\n"
        "\n",
        testing::internal::GetCapturedStdout());
}
