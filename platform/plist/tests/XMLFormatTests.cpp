/*
 * Tests reading, identifying and writing XML property lists through XMLFormat. Deserialize and
 * Serialize each return a pair whose first part is null on failure and whose second part then
 * holds the message, which is why most assertions print it. Read and Write wrap these calls for
 * text held in a std::string. Writing is checked against exact text once, and elsewhere mostly by
 * reading the output back and comparing the trees with equals. Refusals are table-driven in both
 * directions, with the error wording as part of the contract.
 */
#include <gtest/gtest.h>

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatTestSupport.h"

using namespace plist;
using namespace plist::testing;
using plist::Format::Encoding;
using XMLFormat = plist::Format::Format<plist::Format::XML>;

namespace {

std::string const kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::pair<std::unique_ptr<Object>, std::string> Read(std::string const &text)
{
    return XMLFormat::Deserialize(Bytes(text), plist::Format::XML::Create(Encoding::UTF8));
}

// Uses a non-fatal check because a fatal googletest assertion needs a function returning void. On
// failure it returns an empty string, so the caller's own comparison fails too.
std::string Write(Object const *object, Encoding encoding = Encoding::UTF8)
{
    auto result = XMLFormat::Serialize(object, plist::Format::XML::Create(encoding));
    EXPECT_NE(nullptr, result.first) << result.second;
    return result.first != nullptr ? Text(*result.first) : std::string();
}

// Writes all the opening tags and then all the closing ones, so depth 2 with array tags gives two
// arrays, one inside the other.
std::string Nested(char const *open, char const *close, size_t depth)
{
    std::string text;
    for (size_t i = 0; i < depth; ++i) {
        text += open;
    }
    for (size_t i = 0; i < depth; ++i) {
        text += close;
    }
    return text;
}

}

TEST(XMLFormat, ReadsEveryTypeAndEscape)
{
    // Covers the lenient spots of the reader: spaces around a number, hexadecimal integers, base64
    // broken over lines, and both spellings of an empty boolean element. A dictionary whose single
    // key is CF$UID becomes a UID instead of a dictionary.
    auto result = Read(kHeader +
        "<plist version=\"1.0\">\n<dict>\n"
        "\t<key>string</key><string>a &amp; b &lt;c&gt; &#x20AC;&#65; <![CDATA[<raw>]]></string>\n"
        "\t<key>empty</key><string/>\n"
        "\t<key>integer</key><integer> -42 </integer>\n"
        "\t<key>hex</key><integer>0x1F</integer>\n"
        "\t<key>real</key><real>2.5e3</real>\n"
        "\t<key>whole real</key><real>7</real>\n"
        "\t<key>yes</key><true/>\n"
        "\t<key>no</key><false></false>\n"
        "\t<key>date</key><date>2001-01-02T00:00:01Z</date>\n"
        "\t<key>old date</key><date>1970-01-01T00:00:00Z</date>\n"
        "\t<key>data</key><data>\n\tAAEC\n\t/w==\n\t</data>\n"
        "\t<key>array</key><array><integer>1</integer><array/><dict/></array>\n"
        "\t<key>uid</key><dict><key>CF$UID</key><integer>7</integer></dict>\n"
        "</dict>\n</plist>\n");
    ASSERT_NE(nullptr, result.first) << result.second;

    // The euro sign's bytes and the following A are separate literals because A is a hexadecimal
    // digit and would be taken into the escape. The base64 text decodes to 0, 1, 2 and 255, and
    // the first date is one day and one second after the start of 2001, so 86401.
    auto expected = Dict(
        Entry("string", String::New("a & b <c> \xE2\x82\xAC" "A <raw>")),
        Entry("empty", String::New("")),
        Entry("integer", Integer::New(-42)),
        Entry("hex", Integer::New(31)),
        Entry("real", Real::New(2500.0)),
        Entry("whole real", Real::New(7.0)),
        Entry("yes", Boolean::New(true)),
        Entry("no", Boolean::New(false)),
        Entry("date", Date::New(86401.0)),
        Entry("old date", Date::New(-978307200.0)),
        Entry("data", Data::New({ 0, 1, 2, 0xFF })),
        Entry("array", List(Integer::New(1), Array::New(), Dictionary::New())),
        Entry("uid", UID::New(7)));
    // Equality is strict about type and order, so this also shows that <real>7</real> stays a real
    // and that the keys keep their document order.
    EXPECT_TRUE(expected->equals(result.first.get()));
}

TEST(XMLFormat, ReadsBareRootAndKeepsKeyOrder)
{
    // Neither the declaration nor a surrounding plist element is required.
    auto result = Read("<array><string>b</string><string>a</string></array>");
    ASSERT_NE(nullptr, result.first) << result.second;
    EXPECT_TRUE(List(String::New("b"), String::New("a"))->equals(result.first.get()));

    // The order z, a, m is neither ascending nor descending, so any sorting by the reader would
    // show.
    auto ordered = Read("<plist><dict><key>z</key><true/><key>a</key><true/><key>m</key><true/></dict></plist>");
    auto dictionary = CastTo<Dictionary>(ordered.first.get());
    ASSERT_NE(nullptr, dictionary) << ordered.second;
    ASSERT_EQ(3u, dictionary->count());
    EXPECT_EQ("z", dictionary->key(0));
    EXPECT_EQ("a", dictionary->key(1));
    EXPECT_EQ("m", dictionary->key(2));
}

TEST(XMLFormat, IdentifiesPropertyListsOnly)
{
    struct Case {
        char const *name;
        std::vector<uint8_t> bytes;
        bool identified;
    };
    // The encoded bytes begin with a two-byte mark; one case below drops it to check that the
    // encoding is also recognised without it.
    std::vector<uint8_t> utf16 = *plist::Format::Encodings::Encode(kHeader + "<plist><true/></plist>", Encoding::UTF16LE);
    // An XML declaration alone is not enough, since the Scheme document has one and is rejected.
    // The element name must match as a whole, so plistx is rejected, while leading spaces or a
    // comment before the element do no harm.
    Case const cases[] = {
        { "declaration and doctype", Bytes(kHeader + "<plist/>"), true },
        { "bare plist element", Bytes("  <plist version=\"1.0\"><true/></plist>"), true },
        { "comment first", Bytes("<?xml version=\"1.0\"?>\n<!-- note -->\n<plist><true/></plist>"), true },
        { "UTF-8 mark", Bytes("\xEF\xBB\xBF<plist><true/></plist>"), true },
        { "UTF-16 with mark", utf16, true },
        { "UTF-16 without mark", std::vector<uint8_t>(utf16.begin() + 2, utf16.end()), true },
        { "scheme document", Bytes("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Scheme version=\"1.3\"></Scheme>"), false },
        { "element named plistx", Bytes("<plistx/>"), false },
        { "ASCII property list", Bytes("{ a = b; }"), false },
        { "binary property list", Bytes("bplist00"), false },
        { "empty", {}, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.identified, XMLFormat::Identify(c.bytes) != nullptr);
    }
}

TEST(XMLFormat, ReadsUTF16AndUTF32Documents)
{
    // The second character lies above U+FFFF, so in UTF-16 it takes a surrogate pair and in UTF-32
    // a single unit.
    std::string document = kHeader + "<plist><string>\xE6\x97\xA5\xF0\x9F\x98\x80</string></plist>";
    for (Encoding encoding : { Encoding::UTF16LE, Encoding::UTF16BE, Encoding::UTF32LE, Encoding::UTF32BE }) {
        SCOPED_TRACE(int(encoding));
        std::vector<uint8_t> bytes = *plist::Format::Encodings::Encode(document, encoding);
        auto identified = XMLFormat::Identify(bytes);
        ASSERT_NE(nullptr, identified);
        EXPECT_EQ(encoding, identified->encoding());
        // The format found by Identify is passed on, so the detected encoding is the one used for
        // reading.
        auto result = XMLFormat::Deserialize(bytes, *identified);
        ASSERT_NE(nullptr, result.first) << result.second;
        EXPECT_TRUE(String::New("\xE6\x97\xA5\xF0\x9F\x98\x80")->equals(result.first.get()));
    }
}

TEST(XMLFormat, HonoursLatin1Declaration)
{
    // The byte E9 followed by < is not valid UTF-8, so the declared encoding must win over the
    // UTF-8 that Read passes in. The result is stored as UTF-8, where the letter takes the two
    // bytes C3 A9.
    auto result = Read("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><plist><string>caf\xE9</string></plist>");
    ASSERT_NE(nullptr, result.first) << result.second;
    EXPECT_TRUE(String::New("caf\xC3\xA9")->equals(result.first.get()));
}

TEST(XMLFormat, RefusesMalformedAndHostileDocuments)
{
    struct Case {
        char const *name;
        std::vector<uint8_t> bytes;
        // Matched as a substring, so a row may give the full message with its line number or just
        // the part that matters.
        char const *error;
    };
    std::string laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE plist [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    for (int i = 1; i < 10; ++i) {
        // For i = 1 this declares b, and the inner loop fills it with references to a.
        laughs += "<!ENTITY " + std::string(1, char('a' + i)) + " \"";
        for (int j = 0; j < 10; ++j) {
            laughs += "&" + std::string(1, char('a' + i - 1)) + ";";
        }
        laughs += "\">\n";
    }
    laughs += "]>\n<plist><string>&j;</string></plist>";

    // Several rows sit just past a limit. The integer is one above the 64-bit maximum, February 30
    // has the right form but does not exist, and five base64 characters leave one over, which
    // carries only six bits and cannot make a byte. 600 nested arrays exceed the 512 levels
    // allowed. In the last two rows the UTF-16 text ends in half of a surrogate pair and in half
    // of a two-byte unit.
    Case const cases[] = {
        { "billion laughs", Bytes(laughs), "line 3: entity declarations are not allowed (entity \"a\")" },
        { "external entity", Bytes("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><string>&x;</string></plist>"),
            "line 1: entity declarations are not allowed (entity \"x\")" },
        { "parameter entity", Bytes("<!DOCTYPE plist [<!ENTITY % p \"x\"> %p;]><plist/>"), "entity declarations are not allowed" },
        { "undefined entity behind an external DTD", Bytes(kHeader + "<plist><string>&nope;</string></plist>"), "line 3: undefined entity \"nope\"" },
        { "undefined entity", Bytes("<plist><string>&nope;</string></plist>"), "undefined entity" },
        { "mismatched tags", Bytes("<plist><dict></array></plist>"), "line 1: mismatched tag" },
        { "unterminated", Bytes(kHeader + "<plist><dict><key>a</key><string>b"), "line 3: no element found" },
        { "empty", {}, "no element found" },
        { "key without value", Bytes("<plist><dict><key>a</key></dict></plist>"), "line 1: <key> \"a\" has no value" },
        { "two keys in a row", Bytes("<plist><dict><key>a</key><key>b</key><true/></dict></plist>"), "<key> \"a\" has no value" },
        { "value without key", Bytes("<plist><dict><string>x</string></dict></plist>"), "<string> in a dictionary without a preceding <key>" },
        { "container without key", Bytes("<dict><array/></dict>"), "<array> in a dictionary without a preceding <key>" },
        { "key in an array", Bytes("<plist><array><key>a</key></array></plist>"), "<key> outside a dictionary" },
        { "unknown element", Bytes("<plist><set/></plist>"), "line 1: unknown element <set>" },
        { "element inside a string", Bytes("<plist><string>a<b/></string></plist>"), "unexpected element <b> inside a value" },
        { "text inside true", Bytes("<plist><true>yes</true></plist>"), "text inside <true/> or <false/>" },
        { "text between elements", Bytes("<plist><array>stray<true/></array></plist>"), "unexpected text outside a value" },
        { "two top-level values", Bytes("<plist><true/><false/></plist>"), "<false> after the top-level value" },
        { "empty plist", Bytes("<plist></plist>"), "<plist> holds no value" },
        { "nested plist", Bytes("<plist><array><plist/></array></plist>"), "unexpected <plist> element" },
        { "bad integer", Bytes("<plist><integer>12a</integer></plist>"), "invalid <integer> value \"12a\"" },
        { "integer out of range", Bytes("<plist><integer>9223372036854775808</integer></plist>"), "invalid <integer> value" },
        { "bad real", Bytes("<plist><real>1.2.3</real></plist>"), "invalid <real> value \"1.2.3\"" },
        { "bad date", Bytes("<plist><date>2001-02-30T00:00:00Z</date></plist>"), "invalid <date> value \"2001-02-30T00:00:00Z\"" },
        { "date without zone", Bytes("<plist><date>2001-01-01T00:00:00</date></plist>"), "invalid <date> value" },
        { "bad base64", Bytes("<plist><data>AA*A</data></plist>"), "invalid base64 text in <data>" },
        { "base64 of one character", Bytes("<plist><data>AAAAB</data></plist>"), "invalid base64 text in <data>" },
        { "deep nesting", Bytes("<plist>" + Nested("<array>", "</array>", 600) + "</plist>"), "nested deeper than 512 levels" },
        { "invalid UTF-8", Bytes("<plist><string>\xFF\xFE\xFD</string></plist>"), "line 1: not well-formed (invalid token)" },
        { "lone surrogate in UTF-16", { 0xFF, 0xFE, '<', 0, 'a', 0, '/', 0, '>', 0, 0x00, 0xD8 }, "invalid text encoding" },
        { "truncated UTF-16", { 0xFE, 0xFF, 0, '<', 0, 'a', 0, '/', 0, '>', 0 }, "invalid text encoding" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = XMLFormat::Deserialize(c.bytes, plist::Format::XML::Create(Encoding::UTF8));
        // No partial tree is returned: any error, even late in the document, leaves the first part
        // null.
        EXPECT_EQ(nullptr, result.first);
        EXPECT_NE(std::string::npos, result.second.find(c.error)) << result.second;
    }
}

TEST(XMLFormat, WritesTheCustomaryLayout)
{
    auto tree = Dict(
        Entry("name", String::New("a & <b>")),
        Entry("count", Integer::New(-3)),
        Entry("ratio", Real::New(0.5)),
        Entry("on", Boolean::New(true)),
        Entry("when", Date::New(0.0)),
        Entry("bytes", Data::New({ 'h', 'i' })),
        Entry("list", List(Dictionary::New(), Array::New(), Boolean::New(false))),
        Entry("ref", UID::New(3)));
    // Each level adds one tab, but the root value is not indented inside plist. Empty containers
    // collapse to a single tag, base64 text goes on its own line at the indentation of its data
    // tag, and a UID is written as a dictionary with the key CF$UID, the form the reader turns
    // back into a UID.
    EXPECT_EQ(kHeader +
        "<plist version=\"1.0\">\n"
        "<dict>\n"
        "\t<key>name</key>\n"
        "\t<string>a &amp; &lt;b&gt;</string>\n"
        "\t<key>count</key>\n"
        "\t<integer>-3</integer>\n"
        "\t<key>ratio</key>\n"
        "\t<real>0.5</real>\n"
        "\t<key>on</key>\n"
        "\t<true/>\n"
        "\t<key>when</key>\n"
        "\t<date>2001-01-01T00:00:00Z</date>\n"
        "\t<key>bytes</key>\n"
        "\t<data>\n"
        "\taGk=\n"
        "\t</data>\n"
        "\t<key>list</key>\n"
        "\t<array>\n"
        "\t\t<dict/>\n"
        "\t\t<array/>\n"
        "\t\t<false/>\n"
        "\t</array>\n"
        "\t<key>ref</key>\n"
        "\t<dict>\n"
        "\t\t<key>CF$UID</key>\n"
        "\t\t<integer>3</integer>\n"
        "\t</dict>\n"
        "</dict>\n"
        "</plist>\n",
        Write(tree.get()));
}

TEST(XMLFormat, WritesWideEncodingsWithMatchingDeclaration)
{
    auto tree = List(String::New("\xE2\x82\xAC"));
    for (Encoding encoding : { Encoding::UTF16LE, Encoding::UTF16BE, Encoding::UTF32LE, Encoding::UTF32BE }) {
        SCOPED_TRACE(int(encoding));
        auto bytes = XMLFormat::Serialize(tree.get(), plist::Format::XML::Create(encoding));
        ASSERT_NE(nullptr, bytes.first);
        auto text = plist::Format::Encodings::Decode(*bytes.first, encoding);
        ASSERT_TRUE(text);
        // The declaration names only the family, UTF-16 or UTF-32, without the byte order.
        bool sixteen = (encoding == Encoding::UTF16LE || encoding == Encoding::UTF16BE);
        // The declaration must start at offset 0 of the decoded text, so nothing such as a byte
        // order mark may remain in front of it.
        EXPECT_EQ(0u, text->find(std::string("<?xml version=\"1.0\" encoding=\"") + (sixteen ? "UTF-16" : "UTF-32") + "\"?>"));
        auto back = XMLFormat::Deserialize(*bytes.first, plist::Format::XML::Create(encoding));
        ASSERT_NE(nullptr, back.first) << back.second;
        EXPECT_TRUE(tree->equals(back.first.get()));
    }
}

TEST(XMLFormat, WritesSpecialRealsAndReadsThemBack)
{
    // Dividing by zero yields the two infinities here, which have no decimal digits and need
    // spellings of their own.
    auto tree = List(Real::New(1.0 / 0.0), Real::New(-1.0 / 0.0), Real::New(0.1), Real::New(-0.0));
    std::string text = Write(tree.get());
    EXPECT_NE(std::string::npos, text.find("<real>+infinity</real>"));
    EXPECT_NE(std::string::npos, text.find("<real>-infinity</real>"));
    EXPECT_NE(std::string::npos, text.find("<real>0.1</real>"));
    auto back = Read(text);
    ASSERT_NE(nullptr, back.first) << back.second;
    EXPECT_TRUE(tree->equals(back.first.get()));

    auto nan = Read("<plist><real>NaN</real></plist>");
    auto real = CastTo<Real>(nan.first.get());
    ASSERT_NE(nullptr, real) << nan.second;
    // NaN is the one floating-point value that differs from itself, so this inequality proves that
    // NaN was read. The reader accepts the word in a real element although Real::Coerce refuses it
    // in a string.
    EXPECT_NE(real->value(), real->value());
}

TEST(XMLFormat, RefusesValuesItCannotHold)
{
    struct Case {
        char const *name;
        std::unique_ptr<Object> value;
        char const *error;
    };
    // Starts with one empty array and wraps it 600 times, which gives 601 levels against the limit
    // of 512. Each step moves the previous tree into a new array.
    std::unique_ptr<Object> deep = Array::New();
    for (int i = 0; i < 600; ++i) {
        deep = List(std::move(deep));
    }
    // The character limits apply to keys as well as string values. In the U+FFFF row the letter b
    // is a separate literal because it would otherwise be read as part of the hexadecimal escape.
    // The date of 1e15 seconds lies tens of millions of years ahead, beyond the four-digit years
    // that can be written.
    Case cases[] = {
        { "null", List(Null::New()), "XML property lists cannot hold a null value" },
        { "control character", List(String::New("a\x01")), "string holds control character 1, which XML cannot represent" },
        { "invalid UTF-8 in a key", Dict(Entry("\xFF", Boolean::New(true))), "string is not valid UTF-8" },
        { "U+FFFE in a string", List(String::New("a\xEF\xBF\xBE")), "string holds character U+FFFE, which XML cannot represent" },
        { "U+FFFF in a key", Dict(Entry("\xEF\xBF\xBF" "b", Boolean::New(true))), "string holds character U+FFFF, which XML cannot represent" },
        { "date far in the future", List(Date::New(1e15)), "date outside the years 1 to 9999" },
        { "deep nesting", std::move(deep), "value nested deeper than 512 levels" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = XMLFormat::Serialize(c.value.get(), plist::Format::XML::Create(Encoding::UTF8));
        EXPECT_EQ(nullptr, result.first);
        // The whole message is compared here, unlike the substring match used for reading errors.
        EXPECT_EQ(c.error, result.second);
    }
}

// The three characters are U+FFFD, U+FFBF and U+1FFFE. The first two share leading bytes with the
// refused U+FFFE and U+FFFF, and the third ends in the same two bytes as U+FFFE, so a check on
// only part of the sequence would refuse valid text.
TEST(XMLFormat, WritesTheCharactersBesideTheNonCharacters)
{
    /* U+FFFD and U+EFBF.. share leading bytes with U+FFFE and U+FFFF. */
    auto tree = List(String::New("\xEF\xBF\xBD \xEF\xBE\xBF \xF0\x9F\xBF\xBE"));
    auto back = Read(Write(tree.get()));
    ASSERT_NE(nullptr, back.first) << back.second;
    EXPECT_TRUE(tree->equals(back.first.get()));
}

// An XML parser turns a literal carriage return and line feed into a single line feed, so the
// return survives only if the writer emits it in escaped form. Spaces at either end must stay as
// well, since strings, unlike numbers, are not trimmed.
TEST(XMLFormat, PreservesCarriageReturnsAndWhitespace)
{
    auto tree = List(String::New("  line\r\nnext\t \n"));
    auto back = Read(Write(tree.get()));
    ASSERT_NE(nullptr, back.first) << back.second;
    EXPECT_TRUE(tree->equals(back.first.get()));
}
