/*
 * Checks how a level picks among settings that share a name: a lookup yields the value of the last
 * one whose condition is met, paired with a flag that tells whether one was found. Settings are
 * read from lines or created directly, gathered in a level and then looked up. The cases also
 * cover absent names, copies and a large level.
 */
#include <pbxsetting/Level.h>

#include <gtest/gtest.h>

using pbxsetting::Condition;
using pbxsetting::Level;
using pbxsetting::Setting;
using pbxsetting::Value;

namespace {

Setting Line(char const *line)
{
    // The result is dereferenced without a check, so pass only lines that have an '=' outside
    // brackets.
    return *Setting::Parse(std::string(line));
}

}

TEST(Level, LastMatchingSettingWins)
{
    Condition const x86({ { "arch", "x86_64" } });
    Condition const arm({ { "arch", "arm64" } });

    Level conditionalLast({ Line("A = 1"), Line("A[arch=x86_64] = 2") });
    EXPECT_EQ(std::make_pair(true, Value::String("2")), conditionalLast.get("A", x86));
    EXPECT_EQ(std::make_pair(true, Value::String("1")), conditionalLast.get("A", arm));
    EXPECT_EQ(std::make_pair(true, Value::String("1")), conditionalLast.get("A", Condition::Empty()));

    Level unconditionalLast({ Line("A[arch=x86_64] = 2"), Line("A = 1") });
    EXPECT_EQ(std::make_pair(true, Value::String("1")), unconditionalLast.get("A", x86));
    EXPECT_EQ(std::make_pair(true, Value::String("1")), unconditionalLast.get("A", arm));

    Level repeated({ Line("A = 1"), Line("B = 0"), Line("A = 2"), Line("A = 3") });
    EXPECT_EQ(std::make_pair(true, Value::String("3")), repeated.get("A", Condition::Empty()));
}

TEST(Level, Absent)
{
    Level level({ Line("A[sdk=x] = 1") });
    EXPECT_EQ(std::make_pair(false, Value::Empty()), level.get("B", Condition::Empty()));
    // A is present but asks for an sdk, which the empty condition does not supply, so it counts as
    // absent.
    EXPECT_EQ(std::make_pair(false, Value::Empty()), level.get("A", Condition::Empty()));

    Level empty(std::vector<Setting> {});
    EXPECT_EQ(std::make_pair(false, Value::Empty()), empty.get("A", Condition::Empty()));
    EXPECT_TRUE(empty.settings().empty());
}

TEST(Level, CopiesShareSettings)
{
    Level level({ Line("A = 1"), Line("B = 2") });
    Level copy = level;
    EXPECT_EQ(&level.settings(), &copy.settings());
    ASSERT_EQ(2u, copy.settings().size());
    EXPECT_EQ("A", copy.settings()[0].name());
    EXPECT_EQ("B", copy.settings()[1].name());
}

TEST(Level, ManySettingsIndexed)
{
    std::vector<Setting> settings;
    for (int i = 0; i < 5000; ++i) {
        // Each name occurs twice: S7 gets 7 and later 2507, so the lookup must give i + 2500.
        settings.push_back(Setting::Create("S" + std::to_string(i % 2500), std::to_string(i)));
    }
    Level level(settings);
    for (int i = 0; i < 2500; ++i) {
        auto found = level.get("S" + std::to_string(i), Condition::Empty());
        ASSERT_TRUE(found.first);
        EXPECT_EQ(Value::String(std::to_string(i + 2500)), found.second);
    }
    EXPECT_FALSE(level.get("S2500", Condition::Empty()).first);
}
