/*
 * Opens whole specification files from an in-memory filesystem and checks the resulting list or
 * the exact error text. Specification::Open gives an unset result on failure and writes its
 * reasons to standard error, so each call is wrapped in spectest::Stderr. The tests cover the
 * three encodings, a dictionary or an array as root, and failures from an empty path to a root of
 * the wrong kind. The fixture supplies a fresh filesystem and context for each test.
 */
#include <pbxspec/PBX/FileType.h>
#include <pbxspec/PBX/Tool.h>
#include <libutil/MemoryFilesystem.h>
#include <plist/Format/Any.h>

#include "SpecTestSupport.h"


using pbxspec::Context;
using pbxspec::SpecificationType;
using pbxspec::PBX::Specification;

// Re-encodes property-list text in the binary format. The check is an EXPECT because GoogleTest's
// ASSERT macros cannot be used in a function that returns a value; on failure the result is
// therefore an empty buffer.
static std::vector<uint8_t> BinaryForm(std::string const &text)
{
    std::unique_ptr<plist::Object> root = spectest::ParsePlist(text);
    auto bytes = plist::Format::Format<plist::Format::Binary>::Serialize(root.get(), plist::Format::Binary::Create());
    EXPECT_NE(nullptr, bytes.first) << bytes.second;
    return bytes.first != nullptr ? *bytes.first : std::vector<uint8_t>();
}

class SpecificationFile : public testing::Test {
protected:
    libutil::MemoryFilesystem filesystem;
    Context context;

    void SetUp() override
    {
        context.domain = "default";
    }

    // Writes `text` to one fixed path and opens it, so a second call in the same test replaces the
    // file. `errors` must not be null, and it is overwritten on each call, not appended to. `type`
    // is the kind assumed for entries that do not state one.
    ext::optional<Specification::vector> open(std::string const &text, std::string *errors, ext::optional<SpecificationType> type = ext::nullopt)
    {
        filesystem.addFile("/specs/file.xcspec", text);
        ext::optional<Specification::vector> result;
        *errors = spectest::Stderr([&] { result = Specification::Open(&filesystem, &context, "/specs/file.xcspec", type); });
        return result;
    }
};

// The same expectations run against all three encodings, so a difference between the readers shows
// up under the name given by the trace. The binary file is made from the XML fixture, while the
// ASCII one is a fixture of its own.
TEST_F(SpecificationFile, TextXMLAndBinaryFormsReadAlike)
{
    std::string xml = spectest::FixtureText("Sample-XML.xcspec");
    filesystem.addFile("/specs/ascii.xcspec", spectest::FixtureText("Sample.xcspec"));
    filesystem.addFile("/specs/xml.xcspec", xml);
    filesystem.addFile("/specs/binary.xcspec", BinaryForm(xml));

    for (std::string const name : { "ascii", "xml", "binary" }) {
        SCOPED_TRACE(name);
        ext::optional<Specification::vector> specifications;
        std::string errors = spectest::Stderr([&] {
            specifications = Specification::Open(&filesystem, &context, "/specs/" + name + ".xcspec", ext::nullopt);
        });
        EXPECT_EQ("", errors);
        ASSERT_TRUE(specifications);
        ASSERT_EQ(2u, specifications->size());

        // Entries come back in file order, and the casts check that each was built as the class
        // belonging to its type.
        auto tool = std::dynamic_pointer_cast<pbxspec::PBX::Tool>(specifications->at(0));
        ASSERT_NE(nullptr, tool);
        EXPECT_EQ("com.example.tools.stamp", tool->identifier());
        EXPECT_EQ("default", tool->domain());
        ASSERT_TRUE(tool->execPath());
        EXPECT_EQ("$(STAMP)", tool->execPath()->raw());
        EXPECT_EQ(std::vector<std::string>({ "text", "text.plain" }), tool->inputFileTypes());
        EXPECT_EQ(std::vector<int32_t>({ 0, 2 }), tool->successExitCodes());
        EXPECT_EQ(true, tool->synthesizeBuildRule());
        ASSERT_TRUE(tool->options());
        ASSERT_EQ(1u, tool->options()->size());
        EXPECT_EQ("stamp", tool->options()->at(0)->defaultValue()->raw());

        auto fileType = std::dynamic_pointer_cast<pbxspec::PBX::FileType>(specifications->at(1));
        ASSERT_NE(nullptr, fileType);
        EXPECT_EQ("text.stamp", fileType->identifier());
        EXPECT_EQ("text", fileType->basedOnIdentifier());
        EXPECT_EQ(std::vector<std::string>({ "stamp" }), fileType->extensions());
        EXPECT_EQ(true, fileType->isTextFile());
    }
}

// A root dictionary is treated as a single specification. Its kind comes from the Type key, or
// from the caller's argument when that key is absent.
TEST_F(SpecificationFile, DictionaryRoot)
{
    std::string errors;
    auto specifications = open("{ Type = Tool; Identifier = one; }", &errors);
    EXPECT_EQ("", errors);
    ASSERT_TRUE(specifications);
    ASSERT_EQ(1u, specifications->size());
    EXPECT_EQ("one", specifications->at(0)->identifier());

    specifications = open("{ Identifier = one; }", &errors);
    EXPECT_FALSE(specifications);
    // Two lines are printed for one fault: the first gives the reason, the second says that the
    // only specification in the file was lost.
    EXPECT_EQ("error: no specification type\nerror: single specification failed to parse\n", errors);

    specifications = open("{ Identifier = one; }", &errors, SpecificationType::FileType);
    ASSERT_TRUE(specifications);
    EXPECT_EQ(SpecificationType::FileType, specifications->at(0)->type());
}

// One bad entry makes the whole file give nothing, even when its neighbours are good. Reading
// still goes on past the first bad entry, so each one is reported and the last line carries the
// total. In the second case the plain string counts one and the unsupported type counts another,
// giving "errors 2".
TEST_F(SpecificationFile, ArrayWithBadEntriesGivesNothing)
{
    struct Case {
        std::string text;
        std::string errors;
    };
    std::vector<Case> cases = {
        { "( { Type = Tool; Identifier = a; }, { Identifier = b; }, { Type = Tool; Identifier = c; } )",
          "error: no specification type\n"
          "error: specification failed to parse\n"
          "error: specification failed to parse, errors 1\n" },
        { "( { Type = Tool; Identifier = a; }, text, { Type = Nothing; } )",
          "error: specification entry was not a dictionary\n"
          "error: specification type 'Nothing' not supported\n"
          "error: specification failed to parse\n"
          "error: specification failed to parse, errors 2\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.text);
        std::string errors;
        EXPECT_FALSE(open(c.text, &errors));
        EXPECT_EQ(c.errors, errors);
    }
}

// A set but empty list means the file was read and held no entries; an unset one means failure.
// Callers have to test the two separately.
TEST_F(SpecificationFile, EmptyArrayIsAnEmptyList)
{
    std::string errors;
    auto specifications = open("( )", &errors);
    ASSERT_TRUE(specifications);
    EXPECT_TRUE(specifications->empty());
    EXPECT_EQ("", errors);
}

// The cases fail at successive stages: an empty path, a path that does not exist, a directory that
// cannot be read as a file, text that ends in the middle of a dictionary, and a valid property
// list whose root is a string.
TEST_F(SpecificationFile, UnusableFiles)
{
    filesystem.addFile("/specs/string.xcspec", "\"just text\"");
    filesystem.addFile("/specs/broken.xcspec", "{ Type = Tool; Identifier = ");
    filesystem.addDirectory("/specs/folder.xcspec");

    struct Case {
        std::string path;
        std::string errors;
    };
    // The last path contains ".." to show that the message repeats the path as the caller wrote
    // it, not a resolved form.
    std::vector<Case> cases = {
        { "", "error: empty specification path\n" },
        { "/specs/missing.xcspec", "error: invalid specification path\n" },
        { "/specs/folder.xcspec", "error: unable to read specification plist\n" },
        { "/specs/broken.xcspec", "error: unable to parse specification plist\n" },
        { "/specs/../specs/string.xcspec", "error: specification file '/specs/../specs/string.xcspec' does not contain a dictionary nor an array\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.path);
        ext::optional<Specification::vector> result;
        // Open is called directly because the fixture's helper would first write a readable file
        // at its own fixed path.
        std::string errors = spectest::Stderr([&] { result = Specification::Open(&filesystem, &context, c.path, ext::nullopt); });
        EXPECT_FALSE(result);
        EXPECT_EQ(c.errors, errors);
    }
}
