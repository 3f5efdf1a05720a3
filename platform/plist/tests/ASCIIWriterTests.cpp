/*
 * Checks the writer for text property lists: the exact layout, which strings need quotes, how
 * other scalars turn into text, which trees are refused, and the strings form. Write serializes a
 * tree as UTF-8 and returns the text, and ReadBack identifies and parses bytes as if their origin
 * were unknown. Together they prove that written text is recognised and gives an equal tree, not
 * only that it looks right. Trees are built from owned nodes, so a child is moved into its parent
 * once it is filled.
 */
#include <gtest/gtest.h>

#include "ASCIITestSupport.h"

namespace {

std::string Write(Object const *object, bool strings = false)
{
    auto result = Fmt<ASCII>::Serialize(object, ASCII::Create(strings, Encoding::UTF8));
    // A failed write is recorded here but does not stop the test; the empty string returned below
    // keeps the null result from being dereferenced.
    EXPECT_NE(nullptr, result.first) << result.second;
    return result.first != nullptr ? Text(*result.first) : std::string();
}

// Does not take the format from the caller, so the written bytes alone must reveal their form and
// encoding. It returns null after recording a failure, and callers have to assert on that.
std::unique_ptr<Object> ReadBack(std::vector<uint8_t> const &bytes)
{
    auto format = Fmt<Any>::Identify(bytes);
    EXPECT_NE(nullptr, format);
    if (format == nullptr) {
        return nullptr;
    }
    auto result = Fmt<Any>::Deserialize(bytes, *format);
    EXPECT_NE(nullptr, result.first) << result.second;
    return std::move(result.first);
}

}

TEST(ASCIIWriter, ProjectLayout)
{
    auto root = Dictionary::New();
    root->set("archiveVersion", String::New("1"));
    root->set("classes", Dictionary::New());
    auto list = Array::New();
    list->append(String::New("a b"));
    list->append(String::New("c"));
    auto inner = Dictionary::New();
    inner->set("isa", String::New("PBXGroup"));
    inner->set("children", std::move(list));
    inner->set("empty", Array::New());
    root->set("objects", std::move(inner));
    root->set("data", Data::New({ 0x01, 0xAB, 0x00, 0xFF, 0x10 }));

    // Entries appear in the order they were set. Each array element is followed by a comma, the
    // last one too, and an empty container still takes an opening and a closing line. Data is
    // grouped by four bytes, so five bytes give "01ab00ff 10".
    EXPECT_EQ(
        "// !$*UTF8*$!\n"
        "{\n"
        "\tarchiveVersion = 1;\n"
        "\tclasses = {\n"
        "\t};\n"
        "\tobjects = {\n"
        "\t\tisa = PBXGroup;\n"
        "\t\tchildren = (\n"
        "\t\t\t\"a b\",\n"
        "\t\t\tc,\n"
        "\t\t);\n"
        "\t\tempty = (\n"
        "\t\t);\n"
        "\t};\n"
        "\tdata = <01ab00ff 10>;\n"
        "}\n",
        Write(root.get()));
}

TEST(ASCIIWriter, Quoting)
{
    struct Case {
        std::string value;
        char const *written;
    };
    Case const cases[] = {
        { "plain", "plain" },
        { "../path/to/File.m", "../path/to/File.m" },
        { "$SRCROOT", "$SRCROOT" },
        { "-ObjC", "-ObjC" },
        { "", "\"\"" },
        { "two words", "\"two words\"" },
        { "$(SDKROOT)", "\"$(SDKROOT)\"" },
        { "a=b;", "\"a=b;\"" },
        { "//x", "\"//x\"" },
        { "a/*b", "\"a/*b\"" },
        { "say \"hi\"", "\"say \\\"hi\\\"\"" },
        { "back\\slash", "\"back\\\\slash\"" },
        { "\n\t\r\a\b\f\v", "\"\\n\\t\\r\\a\\b\\f\\v\"" },
        { std::string("\0\x01\x1f\x7f", 4), "\"\\000\\001\\037\\177\"" },
        { "caf\xC3\xA9", "\"caf\xC3\xA9\"" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.value);
        auto text = Write(String::New(c.value).get());
        EXPECT_EQ(std::string("// !$*UTF8*$!\n") + c.written + "\n", text);
        // The expected text alone could hide a mismatch between writer and reader; reading it back
        // proves that each quoting choice restores the same value.
        auto back = ReadBack(Bytes(text));
        ASSERT_NE(nullptr, back);
        EXPECT_TRUE(String::New(c.value)->equals(back.get())) << Dump(back.get());
    }
}

TEST(ASCIIWriter, OtherScalarsAsText)
{
    auto root = Array::New();
    root->append(Integer::New(-42));
    root->append(Real::New(0.5));
    root->append(Boolean::New(true));
    root->append(Boolean::New(false));
    root->append(Date::New(0));
    // Dates count seconds from the start of 2001. That year has 365 days, so 366 days lead to 2
    // January 2002, and 3661 seconds add 01:01:01. The text holds spaces and is therefore quoted.
    root->append(Date::New(86400.0 * 366 + 3661));
    EXPECT_EQ(
        "// !$*UTF8*$!\n"
        "(\n"
        "\t-42,\n"
        "\t0.5,\n"
        "\tYES,\n"
        "\tNO,\n"
        "\t\"2001-01-01 00:00:00 +0000\",\n"
        "\t\"2002-01-02 01:01:01 +0000\",\n"
        ")\n",
        Write(root.get()));
}

TEST(ASCIIWriter, Errors)
{
    struct Case {
        std::shared_ptr<Object> value;
        bool strings;
        char const *error;
    };
    auto withNull = std::shared_ptr<Array>(Array::New());
    withNull->append(Null::New());
    auto withUID = std::shared_ptr<Dictionary>(Dictionary::New());
    withUID->set("$top", UID::New(1));
    auto missing = std::shared_ptr<Dictionary>(Dictionary::New());
    // A key may be set without a value in memory; the writer must notice this instead of following
    // the null pointer.
    missing->set("k", nullptr);
    auto badText = std::shared_ptr<Dictionary>(Dictionary::New());
    badText->set("k", String::New("\xC3"));

    // One array wrapped 600 times makes 601 levels, well above the 512 that are allowed. Each
    // round appends a copy because a shared pointer cannot give its object up to the new parent.
    std::shared_ptr<Object> deep = Array::New();
    for (int i = 0; i < 600; ++i) {
        auto outer = Array::New();
        outer->append(deep->copy());
        deep = std::move(outer);
    }

    Case const cases[] = {
        { withNull, false, "ASCII property lists cannot hold a null value" },
        { withUID, false, "ASCII property lists cannot hold a uid value" },
        { missing, false, "missing value" },
        { badText, false, "a string is not valid UTF-8" },
        { String::New("x"), true, "a strings file must hold a dictionary" },
        { deep, false, "nesting deeper than 512 levels" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.error);
        auto result = Fmt<ASCII>::Serialize(c.value.get(), ASCII::Create(c.strings, Encoding::UTF8));
        EXPECT_EQ(nullptr, result.first);
        EXPECT_EQ(c.error, result.second);
    }
    EXPECT_EQ("no value to write", Fmt<ASCII>::Serialize(nullptr, ASCII::Create(false, Encoding::UTF8)).second);
}

TEST(ASCIIWriter, StringsForm)
{
    auto root = Dictionary::New();
    root->set("Hello", String::New("Bonjour"));
    root->set("Quote \"x\"", String::New("line\nbreak"));
    auto plural = Dictionary::New();
    plural->set("one", String::New("1"));
    root->set("Plural", std::move(plural));

    std::string text = Write(root.get(), true);
    // In this form the header and the outer braces are left out and even plain words are quoted,
    // while a nested dictionary keeps its braces. The leading quote is what lets ReadBack
    // recognise the form.
    EXPECT_EQ(
        "\"Hello\" = \"Bonjour\";\n"
        "\"Quote \\\"x\\\"\" = \"line\\nbreak\";\n"
        "\"Plural\" = {\n"
        "\t\"one\" = \"1\";\n"
        "};\n",
        text);
    auto back = ReadBack(Bytes(text));
    ASSERT_NE(nullptr, back);
    EXPECT_TRUE(root->equals(back.get())) << Dump(back.get());

    auto empty = Dictionary::New();
    // Matches the reader, for which empty text in this form is an empty dictionary.
    EXPECT_EQ("", Write(empty.get(), true));
}

TEST(ASCIIWriter, UTF16StringsRoundTrip)
{
    auto root = Dictionary::New();
    // The value is U+1F600, which takes two units in UTF-16 but one in UTF-32, so both widths are
    // tested with more than simple padding.
    root->set("caf\xC3\xA9", String::New("\xF0\x9F\x98\x80"));
    for (Encoding encoding : { Encoding::UTF16LE, Encoding::UTF16BE, Encoding::UTF32LE, Encoding::UTF32BE }) {
        SCOPED_TRACE(static_cast<int>(encoding));
        auto result = Fmt<ASCII>::Serialize(root.get(), ASCII::Create(true, encoding));
        ASSERT_NE(nullptr, result.first) << result.second;
        // Works from the bytes alone, so the checks below hold only if the written text shows its
        // encoding and its form.
        auto format = Fmt<Any>::Identify(*result.first);
        ASSERT_NE(nullptr, format);
        ASSERT_EQ(Any::Type::ASCII, format->type());
        EXPECT_TRUE(format->ascii()->strings());
        EXPECT_EQ(encoding, format->ascii()->encoding());
        auto back = Fmt<Any>::Deserialize(*result.first, *format);
        ASSERT_NE(nullptr, back.first) << back.second;
        EXPECT_TRUE(root->equals(back.first.get())) << Dump(back.first.get());
    }
}

/* Whatever the reader accepts, the writer writes back to an equal tree. */
TEST(ASCIIWriter, RoundTrips)
{
    char const *inputs[] = {
        "{ a = b; c = ( d, \"e f\", <00ff>, { } ); \"\" = \"\"; }",
        "( \"\\U00e9\\n\\t\\001\", \"//\", \"/*\", \"a//b\", $, \"\\\"\" )",
        "<>",
        "\"\"",
        "plain",
        "\"k\" = \"v\"; \"k2\" = ( a );",
    };
    for (char const *input : inputs) {
        SCOPED_TRACE(input);
        auto first = ReadBack(Bytes(input));
        ASSERT_NE(nullptr, first);
        for (bool strings : { false, true }) {
            auto written = Fmt<ASCII>::Serialize(first.get(), ASCII::Create(strings, Encoding::UTF8));
            // Only a dictionary can be written as a strings file. For the other inputs the refusal
            // is the expected result, and there is nothing to read back.
            if (strings && first->type() != ObjectType::Dictionary) {
                EXPECT_EQ(nullptr, written.first);
                continue;
            }
            ASSERT_NE(nullptr, written.first) << written.second;
            auto second = ReadBack(*written.first);
            ASSERT_NE(nullptr, second);
            // Compares trees rather than texts, since layout and quoting may differ from the
            // input: { } comes back spread over two lines.
            EXPECT_TRUE(first->equals(second.get())) << Dump(first.get()) << "\n" << Dump(second.get());
        }
    }
}
