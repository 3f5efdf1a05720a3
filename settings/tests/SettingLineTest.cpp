/*
 * Checks how a setting is built from a whole line such as A[sdk=x] = 1, from a key with a separate
 * value, and by the direct factories. The tables compare the resulting name, condition and value
 * one after another. A line without a separator outside its brackets yields no setting, whereas a
 * key that does not fit the pattern is kept whole as the name. The last case covers matching
 * against a name and a condition.
 */
#include <pbxsetting/Setting.h>

#include <gtest/gtest.h>

#include <map>

using pbxsetting::Condition;
using pbxsetting::Setting;
using pbxsetting::Value;

namespace {

// Copies the pairs into an ordered map, so that comparisons do not depend on the order in which
// the condition holds them.
std::map<std::string, std::string> Sorted(Condition const &condition)
{
    return std::map<std::string, std::string>(condition.values().begin(), condition.values().end());
}

}

TEST(SettingLine, ParseTable)
{
    struct Case {
        char const *line;
        char const *name;
        std::map<std::string, std::string> condition;
        char const *value;
    };
    // The first '=' outside brackets separates, so A = b=c has the value b=c. Whitespace is
    // trimmed around the name and the value but not inside a group, which is why the key after a
    // comma and a space is " arch". For a repeated sdk the first value x stays, and a part without
    // '=' such as [x] is dropped.
    Case const cases[] = {
        { "A = b", "A", {}, "b" },
        { "A=b", "A", {}, "b" },
        { "  A \t=  b c  ", "A", {}, "b c" },
        { "A =", "A", {}, "" },
        { "A[sdk=macosx*] = 1", "A", { { "sdk", "macosx*" } }, "1" },
        { "A[sdk=x][arch=y] = 1", "A", { { "sdk", "x" }, { "arch", "y" } }, "1" },
        { "A[sdk=x,arch=y] = 1", "A", { { "sdk", "x" }, { "arch", "y" } }, "1" },
        { "A[sdk=x, arch=y] = 1", "A", { { "sdk", "x" }, { " arch", "y" } }, "1" },
        { "A = b[c]", "A", {}, "b[c]" },
        { "A[x] = 1", "A", {}, "1" },
        { "A = b=c", "A", {}, "b=c" },
        { "A[sdk=x][sdk=y] = 1", "A", { { "sdk", "x" } }, "1" },
        { "Key4[sub1=sub2]= Value4", "Key4", { { "sub1", "sub2" } }, "Value4" },
        { "A[sdk=x,bogus] = 1", "A", { { "sdk", "x" } }, "1" },
        { "A[sdk=iphone*][arch=*] = $(inherited) -lz", "A", { { "sdk", "iphone*" }, { "arch", "*" } }, "$(inherited) -lz" },
        { "[A = 1", "", {}, "1" },
        { "A[sdk=x] [arch=y] = 1", "A", { { "sdk", "x" }, { "arch", "y" } }, "1" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.line);
        auto setting = Setting::Parse(c.line);
        // Stops the test before the dereferences below, which need a parsed setting.
        ASSERT_TRUE(setting);
        EXPECT_EQ(c.name, setting->name());
        EXPECT_EQ(c.condition, Sorted(setting->condition()));
        EXPECT_EQ(Value::Parse(c.value), setting->value());
    }
}

TEST(Setting, FromKeyTable)
{
    struct Case {
        char const *key;
        char const *name;
        std::map<std::string, std::string> condition;
    };
    // A key has no value part, so the '=' in A=b is just part of the name. Unlike in a line, where
    // [x] is dropped, one unfit group here keeps the whole key, so A[x][sdk=y] has no condition at
    // all.
    Case const cases[] = {
        { "A", "A", {} },
        { "OTHER_CFLAGS[arch=*]", "OTHER_CFLAGS", { { "arch", "*" } } },
        { "A[sdk=macosx*][arch=x86_64]", "A", { { "sdk", "macosx*" }, { "arch", "x86_64" } } },
        { "A[sdk=x,arch=y]", "A", { { "sdk", "x" }, { "arch", "y" } } },
        { "A[variant=debug]", "A", { { "variant", "debug" } } },
        { "A[config=Debug]", "A", { { "config", "Debug" } } },
        { " A [sdk=x]", "A", { { "sdk", "x" } } },
        /* Keys that hold no condition group stay whole. */
        { "A[x]", "A[x]", {} },
        { "A[x][sdk=y]", "A[x][sdk=y]", {} },
        { "A=b", "A=b", {} },
        { "A=b[sdk=x]", "A=b[sdk=x]", {} },
        { "[sdk=x]", "[sdk=x]", {} },
        { "", "", {} },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.key);
        Setting setting = Setting::FromKey(c.key, Value::Parse("$(inherited) v"));
        EXPECT_EQ(c.name, setting.name());
        EXPECT_EQ(c.condition, Sorted(setting.condition()));
        EXPECT_EQ(Value::Parse("$(inherited) v"), setting.value());
    }
}

TEST(SettingLine, NoSeparator)
{
    // The '=' in A[sdk=x] lies inside brackets and does not count as a separator.
    for (char const *line : { "A", "", "A b", "A[sdk]", "A[sdk=x]" }) {
        SCOPED_TRACE(line);
        EXPECT_FALSE(Setting::Parse(std::string(line)));
    }
}

TEST(SettingLine, ValueReferencesAreParsed)
{
    auto setting = Setting::Parse(std::string("OTHER = $(A)-${B}"));
    ASSERT_TRUE(setting);
    EXPECT_EQ(Value::Parse("$(A)-$(B)"), setting->value());
}

TEST(Setting, Factories)
{
    // The argument type decides: Create keeps a std::string as four literal characters here, while
    // Parse turns the same text into a reference to B.
    Setting literal = Setting::Create("A", std::string("$(B)"));
    EXPECT_EQ("A", literal.name());
    EXPECT_TRUE(literal.condition().empty());
    EXPECT_EQ(Value::String("$(B)"), literal.value());

    Setting parsed = Setting::Parse("A", "$(B)");
    EXPECT_EQ(Value::Variable("B"), parsed.value());

    Setting ready = Setting::Create("A", Value::Variable("C"));
    EXPECT_EQ(Value::Variable("C"), ready.value());

    EXPECT_EQ(Value::Empty(), Setting::Create("A", std::string()).value());
}

TEST(Setting, Match)
{
    Setting setting("A", Condition({ { "sdk", "macosx*" } }), Value::String("1"));
    // The pattern macosx* accepts macosx10.11, and the extra arch does no harm, since the setting
    // does not name it.
    EXPECT_TRUE(setting.match("A", Condition({ { "sdk", "macosx10.11" }, { "arch", "x86_64" } })));
    EXPECT_FALSE(setting.match("B", Condition({ { "sdk", "macosx10.11" } })));
    EXPECT_FALSE(setting.match("a", Condition({ { "sdk", "macosx10.11" } })));
    // A key that the setting names but the given condition lacks is a mismatch.
    EXPECT_FALSE(setting.match("A", Condition::Empty()));
}
