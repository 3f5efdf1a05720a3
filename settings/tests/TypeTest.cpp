/*
 * Checks the conversions between setting text and booleans, integers, reals and word lists.
 * Parsing is lenient: text that does not fit gives false, zero or a partial result instead of an
 * error. Lists are read with shell-like quotes and backslashes but written with backslashes alone,
 * and a round trip confirms that both directions agree for lists without empty words.
 */
#include <pbxsetting/Type.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using pbxsetting::Type;

TEST(Type, ParseBoolean)
{
    struct Case {
        char const *text;
        bool value;
    };
    // Case is ignored but the whole text must match, so a space on either side of YES makes it
    // false, and 1 is false as well.
    Case const cases[] = {
        { "Yes", true }, { "YES", true }, { "yes", true }, { "TRUE", true }, { "true", true }, { "tRuE", true },
        { "no", false }, { "NO", false }, { "1", false }, { "", false }, { "on", false }, { "YES ", false },
        { " YES", false }, { "ye", false }, { "yess", false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, Type::ParseBoolean(c.text));
    }
}

TEST(Type, ParseInteger)
{
    struct Case {
        char const *text;
        int64_t value;
    };
    // The prefix sets the base: 0x1F is 31 and 010 is octal 8. Reading stops at the first
    // character that does not fit, so -12abc gives -12, and 08 gives 0 because 8 is no octal
    // digit. Numbers out of range clamp to the int64_t limits.
    Case const cases[] = {
        { "0x1F", 31 }, { "0X1f", 31 }, { "010", 8 }, { "-12abc", -12 }, { "abc", 0 }, { " 42", 42 },
        { "+7", 7 }, { "", 0 }, { "08", 0 }, { "99999999999999999999", std::numeric_limits<int64_t>::max() },
        { "-99999999999999999999", std::numeric_limits<int64_t>::min() },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.value, Type::ParseInteger(c.text));
    }
}

TEST(Type, ParseList)
{
    struct Case {
        char const *text;
        std::vector<std::string> words;
    };
    // Quotes can open in the middle of a word, so a'b c'd is the single word ab cd. Empty quotes
    // produce no word, which leaves x '' y with two. An unclosed quote runs to the end of the
    // text, and a lone trailing backslash is dropped.
    Case const cases[] = {
        { "", {} },
        { "-a  -b", { "-a", "-b" } },
        { " \t-a\n-b\r\v\f", { "-a", "-b" } },
        { "'a b'", { "a b" } },
        { "a\\ b", { "a b" } },
        { "\"a\\\"b\"", { "a\"b" } },
        { "''", {} },
        { "\"\"", {} },
        { "\"it's\"", { "it's" } },
        { "'say \"hi\"'", { "say \"hi\"" } },
        { "a'b c'd", { "ab cd" } },
        { "'unclosed quote", { "unclosed quote" } },
        { "trailing\\", { "trailing" } },
        { "x '' y", { "x", "y" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.words, Type::ParseList(c.text));
    }
}

TEST(Type, FormatList)
{
    struct Case {
        std::vector<std::string> words;
        char const *text;
    };
    // An empty word leaves only its separators: a, an empty word and b give two spaces, which
    // ParseList would read back as just a and b.
    Case const cases[] = {
        { {}, "" },
        { { "a b", "c" }, "a\\ b c" },
        { { "it's" }, "it\\'s" },
        { { "say \"x\"" }, "say\\ \\\"x\\\"" },
        { { "back\\slash" }, "back\\\\slash" },
        { { "tab\there" }, "tab\\\there" },
        { { "a", "", "b" }, "a  b" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, Type::FormatList(c.words));
    }
}

TEST(Type, FormatListRoundTrips)
{
    // The newline has to be escaped on writing, since ParseList treats a bare one as a separator
    // and would return two words.
    std::vector<std::vector<std::string>> lists = {
        { "a b", "c" },
        { "it's", "\"q\"", "x\\y", "new\nline" },
        { "-DFOO=\"bar baz\"", "-I/path with space" },
    };
    for (auto const &list : lists) {
        EXPECT_EQ(list, Type::ParseList(Type::FormatList(list)));
    }
}

TEST(Type, FormatNumbers)
{
    EXPECT_EQ("YES", Type::FormatBoolean(true));
    EXPECT_EQ("NO", Type::FormatBoolean(false));
    EXPECT_EQ("-5", Type::FormatInteger(-5));
    EXPECT_EQ("0", Type::FormatInteger(0));
    EXPECT_EQ("9223372036854775807", Type::FormatInteger(std::numeric_limits<int64_t>::max()));

    struct Case {
        double value;
        char const *text;
    };
    // Six significant digits are kept, as with %g: 1234567 rounds to 1.23457e+06, and 1e6 takes an
    // exponent while 123456 does not. The sign of a NaN is not printed, so both give nan.
    Case const cases[] = {
        { 1, "1" }, { 0.5, "0.5" }, { 1234567, "1.23457e+06" }, { 0.00001, "1e-05" }, { 123456, "123456" },
        { 0.0001, "0.0001" }, { 1e6, "1e+06" }, { -2.5, "-2.5" },
        { std::numeric_limits<double>::infinity(), "inf" }, { -std::numeric_limits<double>::infinity(), "-inf" },
        { std::nan(""), "nan" }, { -std::nan(""), "nan" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, Type::FormatReal(c.value));
    }
}
