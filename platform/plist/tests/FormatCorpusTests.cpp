/*
 * Runs the binary, XML, simple XML and JSON formats over a folder of sample documents. Each test
 * lists files by suffix, lets Identify recognise the bytes, deserializes them and checks the shape
 * of the root value. Property lists and JSON are also written out again and compared as values, so
 * the original layout need not be reproduced. Minimum or exact file counts keep a test from
 * passing on an empty or wrongly filled folder.
 */
#include <gtest/gtest.h>

#include <plist/Format/Formats.h>
#include <plist/plist.h>
#include <testsupport/Paths.h>

#include "FormatTestSupport.h"

using namespace plist;
using namespace plist::testing;
using plist::Format::Encoding;
namespace F = plist::Format;

namespace {

/* The file's value read through whichever of the binary and XML readers
 * recognises it. */
std::unique_ptr<Object> ReadPropertyList(std::vector<uint8_t> const &bytes, std::string *error)
{
    // The format object returned by Identify is handed on to Deserialize, so the file is read with
    // the settings found in its own bytes. XML is tried only if the binary reader does not
    // recognise the file.
    if (auto binary = F::Format<F::Binary>::Identify(bytes)) {
        auto result = F::Format<F::Binary>::Deserialize(bytes, *binary);
        *error = result.second;
        // The explicit move is needed because first is a member of a local pair; a plain return
        // would try to copy the unique_ptr and fail to compile.
        return std::move(result.first);
    }
    if (auto xml = F::Format<F::XML>::Identify(bytes)) {
        auto result = F::Format<F::XML>::Deserialize(bytes, *xml);
        *error = result.second;
        return std::move(result.first);
    }
    *error = "not identified";
    // A null result comes with a text in error on this path too, so the caller can print the
    // reason without telling the cases apart.
    return nullptr;
}

/* Writes a value in both property-list encodings and reads it back. */
void ExpectRoundTrips(Object const *value)
{
    // The fatal assertions here leave only this helper, not the test that called it. In a loop
    // over files, a failed write or read is therefore recorded and the next file is still tried.
    auto binary = F::Format<F::Binary>::Serialize(value, F::Binary::Create());
    ASSERT_NE(nullptr, binary.first) << binary.second;
    auto fromBinary = F::Format<F::Binary>::Deserialize(*binary.first, F::Binary::Create());
    ASSERT_NE(nullptr, fromBinary.first) << fromBinary.second;
    EXPECT_TRUE(value->equals(fromBinary.first.get()));

    auto xml = F::Format<F::XML>::Serialize(value, F::XML::Create(Encoding::UTF8));
    ASSERT_NE(nullptr, xml.first) << xml.second;
    auto fromXML = F::Format<F::XML>::Deserialize(*xml.first, F::XML::Create(Encoding::UTF8));
    ASSERT_NE(nullptr, fromXML.first) << fromXML.second;
    EXPECT_TRUE(value->equals(fromXML.first.get()));
}

}

TEST(FormatCorpus, BinaryFolderReadsAndRoundTrips)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<std::string> files = testsupport::FilesBelow(testsupport::CorpusDir() + "/bplist", {});
    ASSERT_FALSE(files.empty());
    size_t binaries = 0;
    for (std::string const &file : files) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = ReadFile(file);
        // Counted apart from the reading below, which accepts XML as well. Without the count the
        // test would still pass if the folder held no binary files.
        binaries += F::Format<F::Binary>::Identify(bytes) != nullptr ? 1 : 0;
        std::string error;
        std::unique_ptr<Object> value = ReadPropertyList(bytes, &error);
        ASSERT_NE(nullptr, value) << error;
        ExpectRoundTrips(value.get());
    }
    EXPECT_GE(binaries, 3u);
}

TEST(FormatCorpus, XMLProjectFilesRead)
{
    ZENDREL_REQUIRE_CORPUS();
    size_t xml = 0;
    for (std::string const &file : testsupport::FilesBelow(testsupport::CorpusDir() + "/pbxproj", { ".pbxproj" })) {
        std::vector<uint8_t> bytes = ReadFile(file);
        auto format = F::Format<F::XML>::Identify(bytes);
        // Project files that are not XML are skipped without a failure. The exact count after the
        // loop makes sure that the skip does not swallow the XML ones too.
        if (format == nullptr) {
            continue;
        }
        SCOPED_TRACE(file);
        ++xml;
        auto result = F::Format<F::XML>::Deserialize(bytes, *format);
        // root points into the tree owned by result, so result has to stay alive until the round
        // trip below is done.
        auto root = CastTo<Dictionary>(result.first.get());
        ASSERT_NE(nullptr, root) << result.second;
        EXPECT_NE(nullptr, root->value<Dictionary>("objects"));
        EXPECT_NE(nullptr, root->value<String>("rootObject"));
        ExpectRoundTrips(root);
    }
    EXPECT_EQ(2u, xml);
}

TEST(FormatCorpus, StringsDictionariesRead)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<std::string> files = testsupport::FilesBelow(testsupport::CorpusDir() + "/strings", { ".stringsdict" });
    ASSERT_FALSE(files.empty());
    for (std::string const &file : files) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = ReadFile(file);
        auto format = F::Format<F::XML>::Identify(bytes);
        ASSERT_NE(nullptr, format);
        auto result = F::Format<F::XML>::Deserialize(bytes, *format);
        ASSERT_NE(nullptr, CastTo<Dictionary>(result.first.get())) << result.second;
    }
}

TEST(FormatCorpus, WorkspaceAndSchemeDocumentsRead)
{
    ZENDREL_REQUIRE_CORPUS();
    struct Kind {
        char const *folder;
        char const *suffix;
        char const *root;
    };
    // Both suffixes are looked up in both folders, since either folder may hold either kind of
    // document. The third column is the root element name expected as the dictionary's only key.
    Kind const kinds[] = {
        { "scheme", ".xcscheme", "Scheme" },
        { "workspace", ".xcscheme", "Scheme" },
        { "workspace", "contents.xcworkspacedata", "Workspace" },
        { "scheme", "contents.xcworkspacedata", "Workspace" },
    };
    size_t read = 0;
    for (Kind const &kind : kinds) {
        for (std::string const &file : testsupport::FilesBelow(testsupport::CorpusDir() + "/" + kind.folder, { kind.suffix })) {
            SCOPED_TRACE(file);
            std::vector<uint8_t> bytes = ReadFile(file);
            auto format = F::Format<F::SimpleXML>::Identify(bytes);
            ASSERT_NE(nullptr, format);
            auto result = F::Format<F::SimpleXML>::Deserialize(bytes, *format);
            auto root = CastTo<Dictionary>(result.first.get());
            ASSERT_NE(nullptr, root) << result.second;
            // The document element becomes the single key of the outer dictionary; its attributes
            // and children sit one level down.
            ASSERT_EQ(1u, root->count());
            EXPECT_NE(nullptr, root->value<Dictionary>(kind.root));
            ++read;
        }
    }
    // The minimum applies to the sum over the four folder and suffix pairs, so one pair that
    // matches no file does not fail the test by itself.
    EXPECT_GE(read, 16u);
}

TEST(FormatCorpus, AssetCatalogueContentsRead)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<std::string> files = testsupport::FilesBelow(testsupport::CorpusDir() + "/xcassets", { "Contents.json" });
    ASSERT_FALSE(files.empty());
    for (std::string const &file : files) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = ReadFile(file);
        // Identify is only checked here. JSON::Create takes no settings, so the reader below gets
        // a fresh format object.
        EXPECT_NE(nullptr, F::Format<F::JSON>::Identify(bytes));
        auto result = F::Format<F::JSON>::Deserialize(bytes, F::JSON::Create());
        auto root = CastTo<Dictionary>(result.first.get());
        ASSERT_NE(nullptr, root) << result.second;

        auto written = F::Format<F::JSON>::Serialize(root, F::JSON::Create());
        ASSERT_NE(nullptr, written.first) << written.second;
        auto back = F::Format<F::JSON>::Deserialize(*written.first, F::JSON::Create());
        ASSERT_NE(nullptr, back.first) << back.second;
        // The second reading is compared with the first, so a value the writer drops or changes
        // shows up even if its output is valid JSON.
        EXPECT_TRUE(root->equals(back.first.get()));
    }
}
