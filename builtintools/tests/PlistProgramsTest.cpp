/*
 * builtin-copyPlist and builtin-copyStrings run as programs on real files
 * in a temporary folder; outputs are read back with the property-list
 * library and compared as trees.
 */

#include "PlistFiles.h"
#include "ProgramFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using builtintest::Parse;
using builtintest::ReadFile;
using builtintest::RunBuiltin;
using builtintest::Serialize;
using builtintest::TreesEqual;
using builtintest::WriteFile;
using plist::Format::Any;
using plist::Format::Encoding;

namespace {

/// A tree every format can hold: text, arrays, nested dictionaries.
std::unique_ptr<plist::Dictionary> TextTree()
{
    auto root = plist::Dictionary::New();
    // Quotes and letters outside ASCII make each format escape or encode something, and so do the
    // spaces and the line break further down.
    root->set("CFBundleName", plist::String::New("Démo \"quoted\" ✓"));
    auto list = plist::Array::New();
    list->append(plist::String::New("one"));
    // An empty string must stay an element of its own; a writer or reader that dropped it would
    // shorten the list and make the trees differ.
    list->append(plist::String::New(""));
    root->set("List", std::move(list));
    auto inner = plist::Dictionary::New();
    inner->set("key with spaces", plist::String::New("line\nbreak"));
    root->set("Inner", std::move(inner));
    return root;
}

/// A tree with every scalar type the XML and binary formats keep.
std::unique_ptr<plist::Dictionary> TypedTree()
{
    // Built on the text tree, so it covers the same strings and adds the types that the ASCII rows
    // of the conversion test have to leave out.
    auto root = TextTree();
    root->set("Count", plist::Integer::New(-42));
    root->set("Ratio", plist::Real::New(0.5));
    root->set("Enabled", plist::Boolean::New(true));
    root->set("Bytes", plist::Data::New({ 0, 1, 254, 255 }));
    return root;
}

// The output folder is made in advance because the tools do not create it: the tests that pass a
// missing --outdir expect an error.
class PlistPrograms : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory _temporary;

    std::string path(std::string const &relative) const { return _temporary.path() + "/" + relative; }

    /// The tree in an output file, and its format.
    std::unique_ptr<plist::Object> readBack(std::string const &relative, std::unique_ptr<Any> *format = nullptr)
    {
        // A missing file and an unreadable one both end as null, which TreesEqual reports as a
        // missing tree instead of crashing.
        ext::optional<std::string> bytes = ReadFile(path(relative));
        return bytes ? Parse(*bytes, format) : nullptr;
    }

    void SetUp() override
    {
        ASSERT_FALSE(_temporary.path().empty());
        ASSERT_EQ(0, ::mkdir(path("out").c_str(), 0755));
    }
};

}

TEST_F(PlistPrograms, CopyPlistCopiesBytesUnlessAskedToRewrite)
{
    // The 23 bytes are 20 of text, a zero byte, 0xff and the literal's own closing zero. The
    // length must be given, or the string would end at the first zero and the copy would not be
    // tested on binary contents.
    std::string junk("not a property list \0\xff", 23);
    WriteFile(path("in/junk.plist"), junk);
    WriteFile(path("in/Info.plist"), Serialize(TypedTree().get(), builtintest::XMLFormat()));

    // With neither --validate nor --convert the contents are not judged, so the junk file passes
    // with status 0. The run with --validate further down rejects the very same file.
    testsupport::ProgramResult result = RunBuiltin("builtin-copyPlist", { "--outdir", path("out"), path("in/junk.plist"), path("in/Info.plist") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(ext::optional<std::string>(junk), ReadFile(path("out/junk.plist")));
    EXPECT_EQ(ReadFile(path("in/Info.plist")), ReadFile(path("out/Info.plist")));

    result = RunBuiltin("builtin-copyPlist", { "--validate", "--outdir", path("out"), path("in/junk.plist") });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: input " + path("in/junk.plist") + " is not a plist\n", result.err);
}

TEST_F(PlistPrograms, CopyPlistConvertsToEachFormat)
{
    // `typed` picks the input tree. It is false for the ASCII words because that format cannot
    // keep numbers as numbers, and the comparison would fail for a reason that has nothing to do
    // with the tool.
    struct Case {
        char const *word;
        Any::Type type;
        bool typed;
    };
    Case const cases[] = {
        { "xml1", Any::Type::XML, true },
        { "binary1", Any::Type::Binary, true },
        { "ascii1", Any::Type::ASCII, false },
        { "openstep1", Any::Type::ASCII, false },
    };
    std::unique_ptr<plist::Dictionary> typed = TypedTree();
    std::unique_ptr<plist::Dictionary> text = TextTree();
    // The inputs share a file name and so need separate folders. The output is named after the
    // last part of the input path, so each row overwrites out/Info.plist and the checks read one
    // fixed place.
    WriteFile(path("in/typed/Info.plist"), Serialize(typed.get(), builtintest::BinaryFormat()));
    WriteFile(path("in/text/Info.plist"), Serialize(text.get(), builtintest::XMLFormat()));

    for (Case const &row : cases) {
        SCOPED_TRACE(row.word);
        std::string input = path(row.typed ? "in/typed/Info.plist" : "in/text/Info.plist");
        testsupport::ProgramResult result = RunBuiltin("builtin-copyPlist", { "--convert", row.word, "--outdir", path("out"), "--", input });
        EXPECT_EQ(0, result.status) << result.err;
        std::unique_ptr<Any> format;
        std::unique_ptr<plist::Object> back = readBack("out/Info.plist", &format);
        ASSERT_NE(nullptr, format);
        EXPECT_EQ(row.type, format->type());
        // Only ASCII formats have these details. Both ASCII words must give an ordinary property
        // list and not the strings-file variant.
        if (format->ascii() != nullptr) {
            EXPECT_FALSE(format->ascii()->strings());
        }
        EXPECT_TRUE(TreesEqual(row.typed ? static_cast<plist::Object *>(typed.get()) : text.get(), back.get()));
    }
}

TEST_F(PlistPrograms, CopyPlistValidateKeepsTheInputFormat)
{
    // Two formats in one run show that the output format is chosen again for each file: if the XML
    // of the first carried over, B.plist would not come back as binary.
    std::unique_ptr<plist::Dictionary> typed = TypedTree();
    WriteFile(path("in/x/A.plist"), Serialize(typed.get(), builtintest::XMLFormat()));
    WriteFile(path("in/b/B.plist"), Serialize(typed.get(), builtintest::BinaryFormat()));

    testsupport::ProgramResult result = RunBuiltin("builtin-copyPlist", { "--validate", "--outdir", path("out"), path("in/x/A.plist"), path("in/b/B.plist") });
    EXPECT_EQ(0, result.status) << result.err;
    std::unique_ptr<Any> format;
    EXPECT_TRUE(TreesEqual(typed.get(), readBack("out/A.plist", &format).get()));
    EXPECT_EQ(Any::Type::XML, format->type());
    EXPECT_TRUE(TreesEqual(typed.get(), readBack("out/B.plist", &format).get()));
    EXPECT_EQ(Any::Type::Binary, format->type());
}

TEST_F(PlistPrograms, CopyPlistFailures)
{
    // Both inputs map to out/Same.plist. They are handled in the order given and the later one
    // wins without a complaint, so "second" is what remains.
    WriteFile(path("one/Same.plist"), "first");
    WriteFile(path("two/Same.plist"), "second");
    // Recognised as XML, but the key has no value and the dictionary is never closed. The failure
    // therefore comes from reading, with a message that starts with the path, and not from the "is
    // not a plist" check.
    WriteFile(path("broken.plist"), "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key></plist>");

    testsupport::ProgramResult result = RunBuiltin("builtin-copyPlist", { "--outdir", path("out"), path("one/Same.plist"), path("two/Same.plist") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(ext::optional<std::string>("second"), ReadFile(path("out/Same.plist")));

    result = RunBuiltin("builtin-copyPlist", { "--outdir", path("missing"), path("one/Same.plist") });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: could not open output path " + path("missing/Same.plist") + " to write\n", result.err);

    // The first input is fine and the second is absent: one bad file is enough to make the whole
    // run end with status 1.
    result = RunBuiltin("builtin-copyPlist", { "--outdir", path("out"), path("one/Same.plist"), path("absent.plist") });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: unable to read input " + path("absent.plist") + "\n", result.err);

    result = RunBuiltin("builtin-copyPlist", { "--convert", "binary1", "--outdir", path("out"), path("broken.plist") });
    EXPECT_EQ(1, result.status);
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // a prefix. The reader's own words after it are left open, but the next check holds them to
    // one line.
    EXPECT_EQ(0u, result.err.rfind("error: " + path("broken.plist") + ": ", 0)) << result.err;
    EXPECT_EQ(1, std::count(result.err.begin(), result.err.end(), '\n')) << result.err;
}

TEST_F(PlistPrograms, CopyStringsFromUTF8AndUTF16)
{
    // Written by hand, with a comment and escaped quotes, so that reading is tested on text the
    // library did not produce. The second input is the library's own big-endian UTF-16 form of the
    // same tree, and one expected tree serves for both.
    std::string text = "/* comment */\n\"greeting\" = \"Grüße ✓\";\n\"quote\" = \"say \\\"hi\\\"\";\n";
    auto expected = plist::Dictionary::New();
    expected->set("greeting", plist::String::New("Grüße ✓"));
    expected->set("quote", plist::String::New("say \"hi\""));
    WriteFile(path("en.lproj/Localizable.strings"), text);
    WriteFile(path("de.lproj/InfoPlist.strings"), Serialize(expected.get(), builtintest::StringsFormat(Encoding::UTF16BE)));

    testsupport::ProgramResult result = RunBuiltin("builtin-copyStrings", { "--validate", "--outdir", path("out"), path("en.lproj/Localizable.strings"), path("de.lproj/InfoPlist.strings") });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    // Without --outputencoding both files must come out as strings files in little-endian UTF-16,
    // whatever the encoding of the input.
    for (char const *name : { "out/Localizable.strings", "out/InfoPlist.strings" }) {
        SCOPED_TRACE(name);
        std::unique_ptr<Any> format;
        EXPECT_TRUE(TreesEqual(expected.get(), readBack(name, &format).get()));
        ASSERT_NE(nullptr, format);
        ASSERT_NE(nullptr, format->ascii());
        EXPECT_TRUE(format->ascii()->strings());
        ext::optional<std::string> bytes = ReadFile(path(name));
        // Stops the test before the first two bytes are taken from a missing or shorter file.
        ASSERT_TRUE(bytes && bytes->size() >= 2);
        // These are the bytes of the little-endian mark. Big-endian text would start with fe ff,
        // so the second file cannot pass as a plain copy of its input.
        EXPECT_EQ(std::string("\xff\xfe"), bytes->substr(0, 2)) << "UTF-16 with a byte-order mark";
    }

    struct Case {
        char const *word;
        Any::Type type;
    };
    // The mixed capitals show that the case of the word does not matter. "Binary" is not a text
    // encoding at all: it switches the output to the binary property-list format, hence the
    // different type.
    Case const cases[] = {
        { "UTF-8", Any::Type::ASCII },
        { "utf-32", Any::Type::ASCII },
        { "Binary", Any::Type::Binary },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.word);
        // The input is big-endian, while the option says only "utf-16"; the text must still be
        // read correctly.
        result = RunBuiltin("builtin-copyStrings", { "--outputencoding", row.word, "--inputencoding", "utf-16", "--outdir", path("out"), "--", path("de.lproj/InfoPlist.strings") });
        EXPECT_EQ(0, result.status) << result.err;
        std::unique_ptr<Any> format;
        EXPECT_TRUE(TreesEqual(expected.get(), readBack("out/InfoPlist.strings", &format).get()));
        ASSERT_NE(nullptr, format);
        EXPECT_EQ(row.type, format->type());
    }
}

TEST_F(PlistPrograms, CopyStringsValidatesStructure)
{
    auto plural = plist::Dictionary::New();
    plural->set("NSStringLocalizedFormatKey", plist::String::New("%#@items@"));
    auto stringsdict = plist::Dictionary::New();
    stringsdict->set("items", std::move(plural));
    WriteFile(path("Good.stringsdict"), Serialize(stringsdict.get(), builtintest::XMLFormat()));
    // The same dictionary is reused, so this must come after Good.stringsdict is written. The
    // integer is neither a string nor a dictionary, and it is the one difference between the two
    // files.
    stringsdict->set("count", plist::Integer::New(3));
    WriteFile(path("Bad.stringsdict"), Serialize(stringsdict.get(), builtintest::XMLFormat()));
    // A well-formed property list whose root has the wrong type, so that only the structure check
    // can reject it.
    auto array = plist::Array::New();
    array->append(plist::String::New("x"));
    WriteFile(path("List.strings"), Serialize(array.get(), builtintest::XMLFormat()));

    testsupport::ProgramResult result = RunBuiltin("builtin-copyStrings", { "--validate", "--outdir", path("out"), path("Good.stringsdict") });
    EXPECT_EQ(0, result.status) << result.err;

    result = RunBuiltin("builtin-copyStrings", { "--outdir", path("out"), path("Bad.stringsdict") });
    EXPECT_EQ(0, result.status) << "checked only with --validate: " << result.err;

    // The same file that passed in the run before. The message must name the offending key "count"
    // and not the valid entry "items".
    result = RunBuiltin("builtin-copyStrings", { "--validate", "--outdir", path("out"), path("Bad.stringsdict") });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: " + path("Bad.stringsdict") + ": strings key 'count' is not a string (.strings) or a dictionary (.stringsdict)\n", result.err);

    result = RunBuiltin("builtin-copyStrings", { "--validate", "--outdir", path("out"), path("List.strings") });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: " + path("List.strings") + ": strings file is not a dictionary\n", result.err);

    // Here the message names the input, whereas builtin-copyPlist names the output path it could
    // not open.
    result = RunBuiltin("builtin-copyStrings", { "--outdir", path("missing"), path("Good.stringsdict") });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: " + path("Good.stringsdict") + ": could not write output\n", result.err);

    // A bad option value has a status of its own: an exit code keeps only its low eight bits, so
    // -1 arrives as 255, while failures on a file give 1.
    result = RunBuiltin("builtin-copyStrings", { "--outdir", path("out"), "--outputencoding", "latin-1", path("Good.stringsdict") });
    EXPECT_EQ(255, result.status) << "-1 as the shell sees it";
    EXPECT_EQ("error: invalid output encoding 'latin-1'\n", result.err);
}
