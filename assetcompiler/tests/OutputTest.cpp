/*
 * Checks how Output collects keys and turns them into bytes. Each add supplies a property list
 * value and a text for the same key: the XML and binary forms are made from the values, the
 * human-readable form from the texts. The two sides can therefore differ, or fail, independently.
 */
#include <acdriver/Output.h>

#include <plist/Format/Formats.h>
#include <plist/Scalars.h>

#include <gtest/gtest.h>

using acdriver::Output;

static std::string
Text(ext::optional<std::vector<uint8_t>> const &bytes)
{
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string("<none>");
}

TEST(Output, EmptyDocumentPrintsNothing)
{
    Output output;
    for (Output::Format format : {Output::Format::XML, Output::Format::Binary, Output::Format::HumanReadable}) {
        ext::optional<std::vector<uint8_t>> bytes = output.serialize(format);
        // Having nothing to print is a success with zero bytes, not an empty optional and not a
        // list with an empty dictionary.
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(bytes->empty());
    }
}

TEST(Output, FormatsRoundTripOrShowTexts)
{
    Output output;
    output.add("com.apple.actool.version", plist::String::New("1"), "bundle-version: 1\n");
    output.add("com.apple.actool.errors", plist::String::New("e"), ": error: e\n");

    // Sections follow the order of the add calls: version comes before errors, although errors
    // would sort first.
    EXPECT_EQ("/* com.apple.actool.version */\nbundle-version: 1\n\n/* com.apple.actool.errors */\n: error: e\n\n",
        Text(output.serialize(Output::Format::HumanReadable)));

    struct Case {
        char const *name;
        Output::Format format;
    };
    Case const cases[] = {{"xml1", Output::Format::XML}, {"binary1", Output::Format::Binary}};
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        ext::optional<std::vector<uint8_t>> bytes = output.serialize(c.format);
        ASSERT_TRUE(bytes);
        // The bytes are read back and compared as objects, so the test does not depend on their
        // exact layout.
        std::unique_ptr<plist::Object> read = c.format == Output::Format::XML
            ? plist::Format::Format<plist::Format::XML>::Deserialize(*bytes, plist::Format::XML::Create(plist::Format::Encoding::UTF8)).first
            : plist::Format::Format<plist::Format::Binary>::Deserialize(*bytes, plist::Format::Binary::Create()).first;
        ASSERT_NE(nullptr, read);
        EXPECT_TRUE(read->equals(output.document()));
    }
}

TEST(Output, SecondAddMovesKeyAndKeepsFirstText)
{
    Output output;
    output.add("a", plist::String::New("1"), "first\n");
    output.add("b", plist::String::New("2"), "b\n");
    // The value becomes "3" and the key moves behind b, while the text stays "first\n".
    output.add("a", plist::String::New("3"), "second\n");

    ASSERT_EQ(2u, output.document()->count());
    EXPECT_EQ("b", output.document()->key(0));
    EXPECT_EQ("a", output.document()->key(1));
    EXPECT_EQ("3", output.document()->value<plist::String>("a")->value());
    EXPECT_EQ("first\n", output.texts().at("a"));
}

TEST(Output, UnencodableDocumentFailsOnlyPropertyListForms)
{
    Output output;
    // The space after \xff is needed: a hex escape takes in every hex digit that follows, and the
    // b of byte is one.
    output.add("key", plist::String::New("bad \xff byte"), "text\n");
    EXPECT_FALSE(output.serialize(Output::Format::XML));
    EXPECT_FALSE(output.serialize(Output::Format::Binary));
    EXPECT_TRUE(output.serialize(Output::Format::HumanReadable));
}
