/*
 * Checks a shell-style pattern matcher with a table of pattern, text and expected result, followed
 * by a stress case for patterns with many stars. A match must cover the whole text, so "abc" does
 * not match "abcd".
 */
#include <libutil/Wildcard.h>

#include <gtest/gtest.h>

using libutil::Wildcard;

TEST(Wildcard, Match)
{
    struct Case {
        std::string pattern;
        std::string text;
        bool expected;
    };
    // A star also crosses slashes, as "*.m" matches "dir/main.m". For "x*yz" on "xyzyz" the star
    // cannot stay empty: it must grow to take the first "yz". A "]" placed first in a set is a
    // literal member, and a set that is never closed matches as plain text.
    std::vector<Case> cases = {
        {"", "", true},
        {"", "a", false},
        {"abc", "abc", true},
        {"abc", "abd", false},
        {"abc", "abcd", false},
        {"*", "", true},
        {"*", "anything/at/all", true},
        {"*.m", "main.m", true},
        {"*.m", "main.mm", false},
        {"*.m", "dir/main.m", true},
        {"a*b*c", "aXXbYYc", true},
        {"a*b*c", "aXXbYY", false},
        {"a**c", "abc", true},
        {"*a", "aaa", true},
        {"x*yz", "xyzyz", true},
        {"?", "a", true},
        {"?", "", false},
        {"?", "ab", false},
        {"a?c", "abc", true},
        {"[abc]", "b", true},
        {"[abc]", "d", false},
        {"[a-z]x", "qx", true},
        {"[a-z]x", "Qx", false},
        {"[!a]", "b", true},
        {"[!a]", "a", false},
        {"[^a]", "a", false},
        {"[]]", "]", true},
        {"[!]]", "]", false},
        {"[a-]", "-", true},
        {"[\\]]", "]", true},
        {"[abc", "[abc", true},
        {"[abc", "a", false},
        {"\\*", "*", true},
        {"\\*", "x", false},
        {"\\?x", "?x", true},
        {"a\\", "a\\", true},
        {"-Wno-*", "-Wno-unused", true},
        {"-W*", "-O2", false},
        {"x86_64", "x86_64", true},
        {"iphone*", "iphoneos", true},
        {"iphone*", "macosx", false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("pattern \"" + c.pattern + "\" text \"" + c.text + "\"");
        EXPECT_EQ(c.expected, Wildcard::Match(c.pattern, c.text));
    }
}

TEST(Wildcard, ManyStarsDoNotBlowUp)
{
    /* A naive backtracking matcher takes exponential time on this. */
    std::string pattern;
    for (int i = 0; i < 40; ++i) {
        pattern += "a*";
    }
    pattern += "b";
    std::string text(4000, 'a');
    EXPECT_FALSE(Wildcard::Match(pattern, text));
    // The 40 literal letters use 40 of the 4000, the stars absorb the other 3960, and the final
    // "b" then matches.
    EXPECT_TRUE(Wildcard::Match(pattern, text + "b"));
}
