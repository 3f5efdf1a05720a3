/*
 * Pins down the JSON reader and writer: which text is accepted, how numbers and escapes map to
 * values, what each refusal says, and the exact layout of written text. Read feeds a string to the
 * reader and returns the value with its error text. Accepted documents are compared with trees
 * made by the builders, refused ones by a null value and a message. The writer test also reads its
 * own output back, which ties the two directions together.
 */
#include <gtest/gtest.h>

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatTestSupport.h"

using namespace plist;
using namespace plist::testing;
using plist::Format::Encoding;
using JSONFormat = plist::Format::Format<plist::Format::JSON>;

namespace {

// The string is passed on as raw bytes, so a test can include a byte order mark or invalid UTF-8.
// On failure the first member is null and the second holds the message.
std::pair<std::unique_ptr<Object>, std::string> Read(std::string const &text)
{
    return JSONFormat::Deserialize(Bytes(text), plist::Format::JSON::Create());
}

}

TEST(JSONFormat, ReadsValuesEscapesAndKeyOrder)
{
    // The number list shows how types are chosen. Digits alone give an integer, and -0 becomes 0;
    // a fraction or an exponent gives a real, even for the whole values 1e2 and 1.0.
    // 9223372036854775807 is the largest 64-bit integer, so the next number up,
    // 9223372036854775808, becomes a real instead of overflowing.
    auto result = Read(" {\"z\" : [1, -0, 2.5, 1e2, 1.0, -9223372036854775808, 9223372036854775807, 9223372036854775808],\n"
        "\"a\":\"q\\\"b\\\\s\\/\\b\\f\\n\\r\\t \\u00e9\\u20AC \\ud83d\\ude00 \\u0000\",\r\n"
        "\"m\": {\"t\": true, \"f\": false, \"n\": null, \"e\": {}, \"l\": []}, \"\xC3\xA9\": \"\xE2\x82\xAC\"} ");
    ASSERT_NE(nullptr, result.first) << result.second;
    auto expected = Dict(
        Entry("z", List(Integer::New(1), Integer::New(0), Real::New(2.5), Real::New(100.0), Real::New(1.0),
            Integer::New(INT64_MIN), Integer::New(INT64_MAX), Real::New(9223372036854775808.0))),
        Entry("a", String::New(std::string("q\"b\\s/\b\f\n\r\t \xC3\xA9\xE2\x82\xAC \xF0\x9F\x98\x80 ") + std::string(1, '\0'))),
        Entry("m", Dict(Entry("t", Boolean::New(true)), Entry("f", Boolean::New(false)), Entry("n", Null::New()),
            Entry("e", Dictionary::New()), Entry("l", Array::New()))),
        Entry("\xC3\xA9", String::New("\xE2\x82\xAC")));
    EXPECT_TRUE(expected->equals(result.first.get()));
}

TEST(JSONFormat, ReadsScalarDocumentsAndMarkedText)
{
    // A bare number is a complete document; no array or object is needed around it.
    auto number = Read("42");
    ASSERT_NE(nullptr, number.first) << number.second;
    EXPECT_TRUE(Integer::New(42)->equals(number.first.get()));

    auto marked = Read("\xEF\xBB\xBF[\"x\"]");
    ASSERT_NE(nullptr, marked.first) << marked.second;
    EXPECT_TRUE(List(String::New("x"))->equals(marked.first.get()));

    // Encode puts a mark before UTF-16BE text, and JSON::Create takes no encoding, so the reader
    // has to find the encoding from the bytes themselves.
    std::vector<uint8_t> utf16 = *plist::Format::Encodings::Encode("{\"k\" : \"\xE2\x82\xAC\"}", Encoding::UTF16BE);
    auto wide = JSONFormat::Deserialize(utf16, plist::Format::JSON::Create());
    ASSERT_NE(nullptr, wide.first) << wide.second;
    EXPECT_TRUE(Dict(Entry("k", String::New("\xE2\x82\xAC")))->equals(wide.first.get()));
}

TEST(JSONFormat, RepeatedNameKeepsFirstPositionAndLastValue)
{
    auto result = Read("{\"a\": 1, \"b\": 2, \"a\": 3}");
    auto dictionary = CastTo<Dictionary>(result.first.get());
    ASSERT_NE(nullptr, dictionary) << result.second;
    // The second "a" replaces the value 1 with 3 in place: there are two keys, not three, and "a"
    // still comes before "b".
    ASSERT_EQ(2u, dictionary->count());
    EXPECT_EQ("a", dictionary->key(0));
    EXPECT_TRUE(Integer::New(3)->equals(dictionary->value("a")));
}

TEST(JSONFormat, RefusesEverythingOutsideTheGrammar)
{
    struct Case {
        char const *name;
        std::string text;
        char const *error;
    };
    Case const cases[] = {
        { "empty", "", "line 1: unexpected end of text" },
        { "only space", "  \n ", "line 2: unexpected end of text" },
        { "trailing comma in array", "[1,]", "line 1: unexpected character ']'" },
        { "trailing comma in object", "{\"a\":1,}", "line 1: expected a string as object member name" },
        { "missing colon", "{\"a\" 1}", "line 1: expected ':' after object member name" },
        { "missing comma", "[1 2]", "line 1: expected ',' or ']' in array" },
        { "unclosed object", "{\"a\":1", "line 1: expected ',' or '}' in object" },
        { "unclosed array", "[1,\n2", "line 2: expected ',' or ']' in array" },
        { "single quotes", "['a']", "unexpected character '''" },
        { "bare word", "[yes]", "unexpected character 'y'" },
        { "comment", "// note\n{}", "unexpected character '/'" },
        { "leading zero", "[01]", "expected ',' or ']' in array" },
        { "leading plus", "[+1]", "unexpected character '+'" },
        { "bare fraction", "[.5]", "unexpected character '.'" },
        { "dot without digits", "[1.]", "invalid number" },
        { "exponent without digits", "[1e]", "invalid number" },
        { "minus alone", "[-]", "invalid number" },
        { "NaN", "[NaN]", "unexpected character 'N'" },
        { "number past the double range", "[1e400]", "number out of range" },
        { "text after the value", "{} {}", "unexpected text after the value" },
        { "unterminated string", "[\"abc", "unterminated string" },
        { "unterminated escape", "[\"abc\\", "unterminated string" },
        { "raw newline in string", "[\"a\nb\"]", "control character in string" },
        { "invalid escape", "[\"\\x41\"]", "invalid escape \\x" },
        { "short unicode escape", "[\"\\u12\"]", "invalid \\u escape" },
        { "lone high surrogate", "[\"\\ud800\"]", "unpaired surrogate in \\u escape" },
        { "high surrogate then plain escape", "[\"\\ud800\\u0041\"]", "unpaired surrogate in \\u escape" },
        { "lone low surrogate", "[\"\\udc00\"]", "unpaired surrogate in \\u escape" },
        { "invalid UTF-8", "[\"\xC0\xAF\"]", "text is not valid UTF-8" },
        { "deep nesting", std::string(600, '[') + std::string(600, ']'), "nested deeper than 512 levels" },
        { "non-string member name", "{1: 2}", "expected a string as object member name" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Read(c.text);
        EXPECT_EQ(nullptr, result.first);
        // The expected text need only occur somewhere in the message, which lets a row omit the
        // line prefix.
        EXPECT_NE(std::string::npos, result.second.find(c.error)) << result.second;
    }

    // UTF-16BE with a mark, an opening bracket, the lone high surrogate D800 and a closing
    // bracket. It fails while being decoded, before any JSON is parsed, so the message is compared
    // whole and carries no line number.
    std::vector<uint8_t> badUTF16 = { 0xFE, 0xFF, 0x00, '[', 0xD8, 0x00, 0x00, ']' };
    auto result = JSONFormat::Deserialize(badUTF16, plist::Format::JSON::Create());
    EXPECT_EQ(nullptr, result.first);
    EXPECT_EQ("invalid text encoding", result.second);
}

TEST(JSONFormat, WritesTheCatalogueLayout)
{
    // The keys are not in alphabetical order, so the expected text also shows that entries are
    // written in the order they were added.
    auto tree = Dict(
        Entry("images", List(Dict(Entry("idiom", String::New("universal")), Entry("scale", String::New("1x"))))),
        Entry("info", Dict(Entry("author", String::New("xcode")), Entry("version", Integer::New(1)))),
        Entry("empty", Dictionary::New()),
        Entry("none", Array::New()),
        Entry("real", Real::New(2.0)),
        Entry("big", Real::New(1e300)),
        Entry("escaped", String::New("\"\\/\x01\t\xC3\xA9")),
        Entry("null", Null::New()),
        Entry("flag", Boolean::New(false)));
    auto result = JSONFormat::Serialize(tree.get(), plist::Format::JSON::Create());
    ASSERT_NE(nullptr, result.first) << result.second;
    EXPECT_EQ(
        "{\n"
        "  \"images\" : [\n"
        "    {\n"
        "      \"idiom\" : \"universal\",\n"
        "      \"scale\" : \"1x\"\n"
        "    }\n"
        "  ],\n"
        "  \"info\" : {\n"
        "    \"author\" : \"xcode\",\n"
        "    \"version\" : 1\n"
        "  },\n"
        "  \"empty\" : {},\n"
        "  \"none\" : [],\n"
        "  \"real\" : 2.0,\n"
        "  \"big\" : 1e+300,\n"
        "  \"escaped\" : \"\\\"\\\\/\\u0001\\t\xC3\xA9\",\n"
        "  \"null\" : null,\n"
        "  \"flag\" : false\n"
        "}\n",
        Text(*result.first));
    auto back = JSONFormat::Deserialize(*result.first, plist::Format::JSON::Create());
    ASSERT_NE(nullptr, back.first) << back.second;
    EXPECT_TRUE(tree->equals(back.first.get()));
}

TEST(JSONFormat, WriterRefusesValuesJSONCannotHold)
{
    struct Case {
        char const *name;
        std::unique_ptr<Object> value;
        char const *error;
    };
    // Each value sits inside an array, so the refusal has to travel up from a nested value and
    // leave no partial output. The division 1.0 / 0.0 yields infinity, for which JSON has no
    // spelling.
    Case cases[] = {
        { "date", List(Date::New(0.0)), "JSON cannot hold a value of type date" },
        { "data", List(Data::New({})), "JSON cannot hold a value of type data" },
        { "uid", List(UID::New(1)), "JSON cannot hold a value of type uid" },
        { "infinity", List(Real::New(1.0 / 0.0)), "JSON cannot hold a non-finite number" },
        { "invalid UTF-8", List(String::New("\xFF")), "string is not valid UTF-8" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = JSONFormat::Serialize(c.value.get(), plist::Format::JSON::Create());
        EXPECT_EQ(nullptr, result.first);
        // The whole message is compared here, unlike in the reader test, so a change to its
        // wording has to be made in this table too.
        EXPECT_EQ(c.error, result.second);
    }
}

TEST(JSONFormat, IdentifiesObjectsAndArrays)
{
    // Leading white space, or a mark in the next check, must not hide the opening bracket. The
    // other inputs begin with something else or are empty, and give null.
    EXPECT_NE(nullptr, JSONFormat::Identify(Bytes("\n {\"a\": 1}")));
    EXPECT_NE(nullptr, JSONFormat::Identify(Bytes("\xEF\xBB\xBF[1]")));
    EXPECT_EQ(nullptr, JSONFormat::Identify(Bytes("<plist/>")));
    EXPECT_EQ(nullptr, JSONFormat::Identify(Bytes("bplist00")));
    EXPECT_EQ(nullptr, JSONFormat::Identify({}));
}
