/*
 * Checks Any, which holds one of the four concrete formats and passes reading and writing on to
 * it. Identify picks the format from the bytes, type() tells which one is held, and the accessor
 * for any other kind returns null. The tests cover what Identify decides, how the held format
 * behaves when an Any is copied, moved or assigned, and that each format works through the common
 * calls. JSON stands apart, because it has to be asked for by name.
 */
#include <gtest/gtest.h>

#include "ASCIITestSupport.h"

TEST(Any, Identify)
{
    struct Case {
        char const *name;
        std::vector<uint8_t> bytes;
        bool identified;
        Any::Type type;
        Encoding encoding;
        bool strings;
    };
    // '<' can open XML as well as data, so "<?xml", "<!DOCTYPE" and "<plist" lead to XML, while
    // "<00>" is ASCII. JSON text starts with the same '{' as a plain dictionary and is reported as
    // ASCII. The broken UTF-16 row holds D800, a surrogate without its partner. For rows that are
    // not identified the columns after the flag are not looked at, and the encoding of the binary
    // row is not checked either.
    Case const cases[] = {
        { "binary", Bytes(std::string("bplist00\xd0\x08", 10)), true, Any::Type::Binary, Encoding::UTF8, false },
        { "xml declaration", Bytes("<?xml version=\"1.0\"?><plist/>"), true, Any::Type::XML, Encoding::UTF8, false },
        { "doctype", Bytes("\n  <!DOCTYPE plist PUBLIC \"\" \"\"><plist/>"), true, Any::Type::XML, Encoding::UTF8, false },
        { "plist element", Bytes("<plist version=\"1.0\"><true/></plist>"), true, Any::Type::XML, Encoding::UTF8, false },
        { "xml with mark", Bytes("\xEF\xBB\xBF<?xml version=\"1.0\"?>"), true, Any::Type::XML, Encoding::UTF8, false },
        { "xml in UTF-16LE", { 0xFF, 0xFE, '<', 0, '?', 0, 'x', 0, 'm', 0, 'l', 0 }, true, Any::Type::XML, Encoding::UTF16LE, false },
        { "xml in UTF-16BE", { 0xFE, 0xFF, 0, '<', 0, 'p', 0, 'l', 0, 'i', 0, 's', 0, 't' }, true, Any::Type::XML, Encoding::UTF16BE, false },
        { "project", Bytes("// !$*UTF8*$!\n{\n}\n"), true, Any::Type::ASCII, Encoding::UTF8, false },
        { "array", Bytes("(a)"), true, Any::Type::ASCII, Encoding::UTF8, false },
        { "data", Bytes("<00>"), true, Any::Type::ASCII, Encoding::UTF8, true },
        { "strings", Bytes("/* x */ \"a\" = \"b\";"), true, Any::Type::ASCII, Encoding::UTF8, true },
        { "strings in UTF-16LE", { 0xFF, 0xFE, '"', 0, 'a', 0, '"', 0, ';', 0 }, true, Any::Type::ASCII, Encoding::UTF16LE, true },
        { "json is not identified as json", Bytes("{\"a\": 1}"), true, Any::Type::ASCII, Encoding::UTF8, false },
        { "empty", Bytes(""), true, Any::Type::ASCII, Encoding::UTF8, true },
        { "not text", { 0x00, 0xC0, 0xFF, 0x13 }, false, Any::Type::ASCII, Encoding::UTF8, false },
        { "broken UTF-16", { 0xFF, 0xFE, 0x00, 0xD8 }, false, Any::Type::ASCII, Encoding::UTF8, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto format = Fmt<Any>::Identify(c.bytes);
        if (!c.identified) {
            EXPECT_EQ(nullptr, format);
            continue;
        }
        ASSERT_NE(nullptr, format);
        EXPECT_EQ(c.type, format->type());
        switch (c.type) {
            case Any::Type::Binary:
                EXPECT_NE(nullptr, format->binary());
                // Checks that an accessor for a kind that is not held gives null, which callers
                // can use to test for a format.
                EXPECT_EQ(nullptr, format->xml());
                break;
            case Any::Type::XML:
                ASSERT_NE(nullptr, format->xml());
                EXPECT_EQ(c.encoding, format->xml()->encoding());
                break;
            case Any::Type::ASCII:
                ASSERT_NE(nullptr, format->ascii());
                EXPECT_EQ(c.encoding, format->ascii()->encoding());
                EXPECT_EQ(c.strings, format->ascii()->strings());
                break;
            // No row expects JSON, since Identify does not report it; the case only completes the
            // switch over the types.
            case Any::Type::JSON:
                break;
        }
    }
}

TEST(Any, CopyAndMove)
{
    Any original = Any::Create(ASCII::Create(true, Encoding::UTF16BE));
    Any copy(original);
    ASSERT_NE(nullptr, copy.ascii());
    // The copy must hold its own format object. If both pointed at the same one, changing or
    // destroying either Any would affect the other.
    EXPECT_NE(original.ascii(), copy.ascii());
    EXPECT_TRUE(copy.ascii()->strings());
    EXPECT_EQ(Encoding::UTF16BE, copy.ascii()->encoding());

    Any assigned = Any::Create(Binary::Create());
    // Assignment changes the kind from binary to ASCII, so the old format must be gone and the new
    // one in place, both of which are checked below.
    assigned = original;
    EXPECT_EQ(Any::Type::ASCII, assigned.type());
    EXPECT_EQ(nullptr, assigned.binary());
    ASSERT_NE(nullptr, assigned.ascii());
    // Through the reference the next line assigns the object to itself. An assignment that dropped
    // the held format before copying from the source would lose it here.
    Any &self = assigned;
    assigned = self;
    EXPECT_EQ(Any::Type::ASCII, assigned.type());
    ASSERT_NE(nullptr, assigned.ascii());

    // From here on copy has been moved from and is not used again; the checks look only at the new
    // owner.
    Any moved(std::move(copy));
    ASSERT_NE(nullptr, moved.ascii());
    EXPECT_EQ(Encoding::UTF16BE, moved.ascii()->encoding());

    Any xml = Any::Create(XML::Create(Encoding::UTF8));
    // A move between different kinds: the ASCII format held so far has to go, or ascii() would
    // still return it beside the XML one.
    moved = std::move(xml);
    EXPECT_EQ(Any::Type::XML, moved.type());
    EXPECT_EQ(nullptr, moved.ascii());
    ASSERT_NE(nullptr, moved.xml());

    Any json = Any::Create(JSON::Create());
    EXPECT_EQ(Any::Type::JSON, json.type());
    EXPECT_NE(nullptr, json.json());
}

TEST(Any, DispatchesToASCII)
{
    auto bytes = Bytes("{ a = ( b ); }");
    auto format = Fmt<Any>::Identify(bytes);
    ASSERT_NE(nullptr, format);
    auto result = Fmt<Any>::Deserialize(bytes, *format);
    ASSERT_NE(nullptr, result.first) << result.second;
    EXPECT_EQ("{a: [\"b\"]}", Dump(result.first.get()));

    // Writing uses the very format identified from the input, which is the plain form in UTF-8, so
    // the output gets the header line and the outer braces.
    auto written = Fmt<Any>::Serialize(result.first.get(), *format);
    ASSERT_NE(nullptr, written.first) << written.second;
    EXPECT_EQ("// !$*UTF8*$!\n{\n\ta = (\n\t\tb,\n\t);\n}\n", Text(*written.first));

    // The format found for the first text is used for another one, as it only describes how to
    // read. The message is the ASCII reader's own, passed through unchanged.
    auto broken = Fmt<Any>::Deserialize(Bytes("{ a = ( b ; }"), *format);
    EXPECT_EQ(nullptr, broken.first);
    EXPECT_EQ("line 1: unexpected ';', expected ',' or ')' in array", broken.second);
}

/* Each format written through Any is recognised as itself and read back. */
TEST(Any, DispatchesToEveryFormat)
{
    // Holds strings only, since the ASCII form writes numbers and booleans as text and they would
    // come back as strings, which would make the comparison at the end fail.
    auto root = Dictionary::New();
    root->set("name", String::New("value"));
    auto list = Array::New();
    list->append(String::New("a"));
    list->append(String::New("b"));
    root->set("list", std::move(list));

    struct Case {
        char const *name;
        Any format;
        Any::Type identified;
    };
    Case const cases[] = {
        { "binary", Any::Create(Binary::Create()), Any::Type::Binary },
        { "xml", Any::Create(XML::Create(Encoding::UTF8)), Any::Type::XML },
        { "xml utf-16", Any::Create(XML::Create(Encoding::UTF16LE)), Any::Type::XML },
        { "ascii", Any::Create(ASCII::Create(false, Encoding::UTF8)), Any::Type::ASCII },
        { "strings", Any::Create(ASCII::Create(true, Encoding::UTF16BE)), Any::Type::ASCII },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto written = Fmt<Any>::Serialize(root.get(), c.format);
        ASSERT_NE(nullptr, written.first) << written.second;
        // Identifies the output afresh instead of reusing c.format, so every format in the table
        // must leave bytes that reveal it, including the two UTF-16 ones.
        auto format = Fmt<Any>::Identify(*written.first);
        ASSERT_NE(nullptr, format);
        EXPECT_EQ(c.identified, format->type());
        auto read = Fmt<Any>::Deserialize(*written.first, *format);
        ASSERT_NE(nullptr, read.first) << read.second;
        EXPECT_TRUE(root->equals(read.first.get())) << Dump(read.first.get());
    }

    /* JSON is written on request and read only through its own format. */
    Any json = Any::Create(JSON::Create());
    auto written = Fmt<Any>::Serialize(root.get(), json);
    ASSERT_NE(nullptr, written.first) << written.second;
    // Passes the JSON format itself, because identifying these bytes would lead to another reader,
    // as the last check shows.
    auto read = Fmt<Any>::Deserialize(*written.first, json);
    ASSERT_NE(nullptr, read.first) << read.second;
    EXPECT_TRUE(root->equals(read.first.get())) << Dump(read.first.get());
    auto identified = Fmt<Any>::Identify(*written.first);
    ASSERT_NE(nullptr, identified);
    EXPECT_NE(Any::Type::JSON, identified->type());
}
