/*
 * Checks how a condition's patterns are tested against the concrete values of a lookup, and that
 * conditions behave as independent values when copied, assigned or extended. The empty condition
 * gets its own checks, since it matches whatever it is asked about.
 */
#include <pbxsetting/Condition.h>

#include <gtest/gtest.h>

using pbxsetting::Condition;

TEST(Condition, Match)
{
    struct Case {
        char const *description;
        Condition condition;
        Condition lookup;
        bool match;
    };
    Condition const sdkAndArch({ { "sdk", "macosx10.11" }, { "arch", "x86_64" } });
    // The condition holds the patterns and the lookup holds plain values, so the two sides are not
    // interchangeable. A key absent from the lookup fails even against "*", and keys are compared
    // exactly, blanks included. In "x86_?4" the "?" stands for the "6" of "x86_64".
    Case const cases[] = {
        { "empty matches everything", Condition(), sdkAndArch, true },
        { "empty matches empty", Condition(), Condition::Empty(), true },
        { "pattern matches", Condition({ { "sdk", "macosx*" } }), sdkAndArch, true },
        { "pattern does not match", Condition({ { "sdk", "iphoneos*" } }), sdkAndArch, false },
        { "missing key", Condition({ { "variant", "normal" } }), sdkAndArch, false },
        { "empty lookup", Condition({ { "sdk", "*" } }), Condition::Empty(), false },
        { "all keys must match", Condition({ { "sdk", "macosx*" }, { "arch", "arm64" } }), sdkAndArch, false },
        { "two keys match", Condition({ { "sdk", "mac*" }, { "arch", "x86_?4" } }), sdkAndArch, true },
        { "key with blank", Condition({ { " arch", "x86_64" } }), sdkAndArch, false },
        { "exact text", Condition({ { "arch", "x86_64" } }), sdkAndArch, true },
        { "case matters", Condition({ { "arch", "X86_64" } }), sdkAndArch, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        EXPECT_EQ(c.match, c.condition.match(c.lookup));
    }
}

TEST(Condition, EmptyIsShared)
{
    EXPECT_EQ(&Condition::Empty(), &Condition::Empty());
    EXPECT_TRUE(Condition::Empty().empty());
}

TEST(Condition, With)
{
    Condition condition({ { "sdk", "linux" } });
    EXPECT_TRUE(condition.with("arch", "x86_64") == Condition({ { "sdk", "linux" }, { "arch", "x86_64" } }));
    EXPECT_TRUE(condition.with("sdk", "macosx") == Condition({ { "sdk", "macosx" } }));
    // `with` must return a new condition: the two calls above replaced or added a key, yet the
    // source still holds its single entry.
    EXPECT_TRUE(condition == Condition({ { "sdk", "linux" } }));
}

TEST(Condition, CopiesAreIndependentAndAnEmptyMapIsTheEmptyCondition)
{
    Condition original({ { "sdk", "macosx*" } });
    Condition copy = original;
    Condition assigned;
    assigned = original;
    // Overwriting the source after both copies were made shows that neither copy loses its entry
    // with it.
    original = Condition();
    EXPECT_TRUE(original.empty());
    EXPECT_TRUE(original.values().empty());
    EXPECT_EQ(1u, copy.values().size());
    EXPECT_TRUE(copy == assigned);
    EXPECT_TRUE(copy.match(Condition({ { "sdk", "macosx10.11" } })));

    // Braces are needed here: with parentheses the line would declare a function.
    Condition fromEmpty { Condition::Map() };
    EXPECT_TRUE(fromEmpty.empty());
    EXPECT_TRUE(fromEmpty == Condition::Empty());
    EXPECT_TRUE(fromEmpty.match(Condition::Empty()));
    EXPECT_TRUE(Condition::Empty().with("arch", "x86_64") == Condition({ { "arch", "x86_64" } }));
}
