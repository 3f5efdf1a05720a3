/*
 * Pins down a mapping between plain XML documents and dictionaries. An element becomes a
 * dictionary whose entries are its attributes and child elements; a child name that occurs once
 * gives a dictionary, and one that repeats gives an array. Attribute text is turned into booleans
 * or integers only in a few strict forms, so that other text survives unchanged. Read feeds a
 * string to the reader, and the tests compare the tree or the error; the writer tests check the
 * exact layout, its reading back, and the shapes that are refused.
 */
#include <gtest/gtest.h>

#include <plist/Format/Formats.h>
#include <plist/plist.h>

#include "FormatTestSupport.h"

using namespace plist;
using namespace plist::testing;
using plist::Format::Encoding;
using SimpleXMLFormat = plist::Format::Format<plist::Format::SimpleXML>;

namespace {

// Passes the text as UTF-8 bytes. A refused document gives a null value and a message in the
// second member.
std::pair<std::unique_ptr<Object>, std::string> Read(std::string const &text)
{
    return SimpleXMLFormat::Deserialize(Bytes(text), plist::Format::SimpleXML::Create(Encoding::UTF8));
}

}

TEST(SimpleXMLFormat, ReadsTheDocumentShape)
{
    // The outer element has two FileRef children with a Group between them, while the Group has
    // only one. Comments, character data and processing instructions leave no trace in the tree.
    auto result = Read(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- comment -->\n"
        "<Workspace\n   version = \"1.0\">\n"
        "   <FileRef location = \"group:A.xcodeproj\"></FileRef>\n"
        "   <Group location = \"container:\" name = \"Libs\">\n"
        "      <FileRef location = \"group:B.xcodeproj\"/>\n"
        "      text that is dropped\n"
        "   </Group>\n"
        "   <FileRef location = \"group:C.xcodeproj\"/>\n"
        "   <?pi dropped?>\n"
        "</Workspace>\n");
    ASSERT_NE(nullptr, result.first) << result.second;
    // The two outer FileRef elements merge into one array, and the one inside Group stays a plain
    // dictionary. Code that walks such a tree has to handle both forms for the same name.
    auto expected = Dict(Entry("Workspace", Dict(
        Entry("version", String::New("1.0")),
        Entry("FileRef", List(
            Dict(Entry("location", String::New("group:A.xcodeproj"))),
            Dict(Entry("location", String::New("group:C.xcodeproj"))))),
        Entry("Group", Dict(
            Entry("location", String::New("container:")),
            Entry("name", String::New("Libs")),
            Entry("FileRef", Dict(Entry("location", String::New("group:B.xcodeproj")))))))));
    EXPECT_TRUE(expected->equals(result.first.get()));
}

TEST(SimpleXMLFormat, TypesAttributeValues)
{
    struct Case {
        char const *text;
        std::unique_ptr<Object> value;
    };
    // Only the exact words YES and NO become booleans. Integers are plain digits without a leading
    // zero, so 0830 keeps its zero and does not turn into 830. The 18-digit number is converted
    // while the 19-digit one stays a string, although it would fit in 64 bits. Signs, a decimal
    // point or a trailing space also keep the text a string.
    Case cases[] = {
        { "YES", Boolean::New(true) },
        { "NO", Boolean::New(false) },
        { "yes", String::New("yes") },
        { "0830", String::New("0830") },
        { "0", Integer::New(0) },
        { "007", String::New("007") },
        { "999999999999999999", Integer::New(999999999999999999LL) },
        { "1234567890123456789", String::New("1234567890123456789") },
        { "-5", String::New("-5") },
        { "+5", String::New("+5") },
        { "1.3", String::New("1.3") },
        { "12 ", String::New("12 ") },
        { "", String::New("") },
        { "a &amp; &lt;b&gt; &quot;", String::New("a & <b> \"") },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        // The text is pasted into the markup as it stands, so a row with special characters has to
        // spell them as entities; the reader must then return them decoded.
        auto result = Read(std::string("<E value=\"") + c.text + "\"/>");
        auto root = CastTo<Dictionary>(result.first.get());
        ASSERT_NE(nullptr, root) << result.second;
        auto element = root->value<Dictionary>("E");
        ASSERT_NE(nullptr, element);
        EXPECT_TRUE(c.value->equals(element->value("value")));
    }
}

TEST(SimpleXMLFormat, ChildElementWinsOverAttributeOfTheSameName)
{
    // The attribute and the child share the key Name. The child's dictionary replaces the string;
    // the two are not collected in an array, as two children of the same name would be.
    auto result = Read("<Root Name=\"attribute\" Other=\"1\"><Name Kind=\"child\"/></Root>");
    ASSERT_NE(nullptr, result.first) << result.second;
    auto expected = Dict(Entry("Root", Dict(
        Entry("Name", Dict(Entry("Kind", String::New("child")))),
        Entry("Other", Integer::New(1)))));
    EXPECT_TRUE(expected->equals(result.first.get()));
}

TEST(SimpleXMLFormat, InterleavedChildrenGroupByNameInDocumentOrder)
{
    // The three A elements are gathered although B and C stand between them, and their numbers 1,
    // 2 and 3 show that document order is kept. C has neither attributes nor children and becomes
    // an empty dictionary, not a null or an empty string.
    auto result = Read("<R><A n=\"1\"/><B n=\"1\"/><A n=\"2\"/><C/><A n=\"3\"/></R>");
    ASSERT_NE(nullptr, result.first) << result.second;
    auto expected = Dict(Entry("R", Dict(
        Entry("A", List(Dict(Entry("n", Integer::New(1))), Dict(Entry("n", Integer::New(2))), Dict(Entry("n", Integer::New(3))))),
        Entry("B", Dict(Entry("n", Integer::New(1)))),
        Entry("C", Dictionary::New()))));
    EXPECT_TRUE(expected->equals(result.first.get()));
}

TEST(SimpleXMLFormat, IdentifiesTextStartingWithAnElement)
{
    struct Case {
        char const *name;
        std::vector<uint8_t> bytes;
        bool identified;
    };
    // White space or a mark may come before the first angle bracket, but other text may not, even
    // if an element follows it. The UTF-16 row relies on Encode writing the mark in front.
    Case const cases[] = {
        { "declaration", Bytes("<?xml version=\"1.0\"?><a/>"), true },
        { "leading space", Bytes("\n\t <a/>"), true },
        { "UTF-8 mark", Bytes("\xEF\xBB\xBF<a/>"), true },
        { "UTF-16 mark", *plist::Format::Encodings::Encode("<a/>", Encoding::UTF16LE), true },
        { "text", Bytes("a <b/>"), false },
        { "empty", {}, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Identify returns a pointer, so it is compared with null to get the boolean that the
        // table holds.
        EXPECT_EQ(c.identified, SimpleXMLFormat::Identify(c.bytes) != nullptr);
    }
}

TEST(SimpleXMLFormat, RefusesMalformedAndHostileDocuments)
{
    // Builds 600 nested elements, past the limit of 512, and closes each of them, so that the
    // depth is the only reason to refuse the document.
    std::string deep;
    for (int i = 0; i < 600; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i < 600; ++i) {
        deep += "</a>";
    }
    struct Case {
        char const *name;
        std::string text;
        char const *error;
    };
    // The two entity rows fail for different reasons: the first is refused because it declares x,
    // even though the later reference would then be defined; the second refers to an x that has no
    // declaration. The unterminated row spans two lines to check that the message names the line
    // where the text ends.
    Case const cases[] = {
        { "unterminated", "<Scheme>\n<BuildAction>", "line 2: no element found" },
        { "mismatched", "<a><b></a></b>", "line 1: mismatched tag" },
        { "entity declaration", "<!DOCTYPE a [<!ENTITY x \"xx\">]><a v=\"&x;\"/>", "entity declarations are not allowed" },
        { "undefined entity", "<a v=\"&x;\"/>", "undefined entity" },
        { "two roots", "<a/><b/>", "junk after document element" },
        { "duplicate attribute", "<a v=\"1\" v=\"2\"/>", "duplicate attribute" },
        { "deep nesting", deep, "document nested deeper than 512 levels" },
        { "empty", "", "no element found" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = Read(c.text);
        EXPECT_EQ(nullptr, result.first);
        // Only part of the message has to match, so rows without a line number accept any
        // position.
        EXPECT_NE(std::string::npos, result.second.find(c.error)) << result.second;
    }
}

TEST(SimpleXMLFormat, WritesTheSchemeLayoutAndReadsItBack)
{
    // Covers the ways a value can be written: booleans, integers and strings as attributes, a
    // dictionary as a child element, and an array as one element per item under the same name. The
    // first BuildActionEntry has just an attribute and the second just a child.
    auto tree = Dict(Entry("Scheme", Dict(
        Entry("LastUpgradeVersion", Integer::New(1200)),
        Entry("version", String::New("1.3")),
        Entry("BuildAction", Dict(
            Entry("parallelizeBuildables", Boolean::New(true)),
            Entry("BuildActionEntries", Dict(
                Entry("BuildActionEntry", List(
                    Dict(Entry("buildForTesting", Boolean::New(false))),
                    Dict(Entry("BuildableReference", Dict(Entry("BlueprintName", String::New("A & \"B\"\n"))))))))))))));
    auto result = SimpleXMLFormat::Serialize(tree.get(), plist::Format::SimpleXML::Create(Encoding::UTF8));
    ASSERT_NE(nullptr, result.first) << result.second;
    // Each attribute has its own line, indented three spaces deeper than its element, and the
    // closing bracket follows the last one. An element without children still gets a separate end
    // tag. The newline in BlueprintName must be written as &#10;, because an XML parser turns a
    // literal newline in an attribute into a space and the value would not read back equal.
    EXPECT_EQ(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<Scheme\n"
        "   LastUpgradeVersion = \"1200\"\n"
        "   version = \"1.3\">\n"
        "   <BuildAction\n"
        "      parallelizeBuildables = \"YES\">\n"
        "      <BuildActionEntries>\n"
        "         <BuildActionEntry\n"
        "            buildForTesting = \"NO\">\n"
        "         </BuildActionEntry>\n"
        "         <BuildActionEntry>\n"
        "            <BuildableReference\n"
        "               BlueprintName = \"A &amp; &quot;B&quot;&#10;\">\n"
        "            </BuildableReference>\n"
        "         </BuildActionEntry>\n"
        "      </BuildActionEntries>\n"
        "   </BuildAction>\n"
        "</Scheme>\n",
        Text(*result.first));
    auto back = SimpleXMLFormat::Deserialize(*result.first, plist::Format::SimpleXML::Create(Encoding::UTF8));
    ASSERT_NE(nullptr, back.first) << back.second;
    // Equality here also depends on the typing rules of the reader: "1200" must return as an
    // integer, "NO" as false, and "1.3" as a string.
    EXPECT_TRUE(tree->equals(back.first.get()));

    // The same tree in UTF-16, written and read with the same format settings, must give the same
    // values as the UTF-8 form.
    auto wide = SimpleXMLFormat::Serialize(tree.get(), plist::Format::SimpleXML::Create(Encoding::UTF16BE));
    ASSERT_NE(nullptr, wide.first) << wide.second;
    auto wideBack = SimpleXMLFormat::Deserialize(*wide.first, plist::Format::SimpleXML::Create(Encoding::UTF16BE));
    ASSERT_NE(nullptr, wideBack.first) << wideBack.second;
    EXPECT_TRUE(tree->equals(wideBack.first.get()));
}

TEST(SimpleXMLFormat, WriterRefusesShapesWithoutXMLForm)
{
    struct Case {
        char const *name;
        std::unique_ptr<Object> value;
        char const *error;
    };
    // XML allows one document element, hence the first two rows. The name 1x fails because an XML
    // name cannot start with a digit. An array is written as repeated elements, so its items have
    // to be dictionaries. Character 2 cannot appear in XML 1.0 even as a numeric reference, so
    // escaping is no way out.
    Case cases[] = {
        { "not a dictionary", List(), "document must be a dictionary with one root element" },
        { "two roots", Dict(Entry("a", Dictionary::New()), Entry("b", Dictionary::New())), "document must be a dictionary with one root element" },
        { "bad element name", Dict(Entry("a b", Dictionary::New())), "\"a b\" is not an XML name" },
        { "bad attribute name", Dict(Entry("a", Dict(Entry("1x", String::New("v"))))), "\"1x\" is not an XML name" },
        { "data attribute", Dict(Entry("a", Dict(Entry("d", Data::New({}))))), "attribute \"d\" of type data has no XML form" },
        { "array of strings", Dict(Entry("a", Dict(Entry("l", List(String::New("x")))))), "element list \"l\" holds a value that is not a dictionary" },
        { "control character", Dict(Entry("a", Dict(Entry("v", String::New("\x02"))))), "attribute value holds control character 2, which XML cannot represent" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = SimpleXMLFormat::Serialize(c.value.get(), plist::Format::SimpleXML::Create(Encoding::UTF8));
        EXPECT_EQ(nullptr, result.first);
        // Messages are compared in full, including the quoted name or type, so they must point to
        // the entry at fault and not just report a failure.
        EXPECT_EQ(c.error, result.second);
    }
}
