/*
 * Runs the compiler and the PNG reader over a corpus of real asset catalogues. One test compiles
 * each catalogue through RunDriver, sorts the reported errors into accepted kinds and reads the
 * resulting Assets.car back. Another decodes the PNG files directly, and the last follows a single
 * app icon from its catalogue to the output folder. Output goes to temporary folders, so the
 * corpus itself is only read.
 */
#include "DriverRun.h"

#include "CatalogReader.h"

#include <graphics/Format/PNG.h>
#include <plist/Array.h>
#include <plist/Scalars.h>

#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <set>

using actest::DriverRun;

namespace {

/* The catalogue folders below the corpus's asset folder, sorted. */
std::vector<std::string>
CorpusCatalogs()
{
    // A catalogue holds many Contents.json files, one for each nested folder that has one. The set
    // reduces them to one entry per catalogue and also supplies the sorted order.
    std::set<std::string> catalogs;
    for (std::string const &file : testsupport::FilesBelow(testsupport::CorpusDir() + "/xcassets", {"Contents.json"})) {
        size_t end = file.find(".xcassets/");
        if (end != std::string::npos) {
            // The 9 keeps ".xcassets" but drops the slash, so
            // "x/A.xcassets/B.imageset/Contents.json" yields "x/A.xcassets". The first match is
            // used, which gives the outermost catalogue.
            catalogs.insert(file.substr(0, end + 9));
        }
    }
    return std::vector<std::string>(catalogs.begin(), catalogs.end());
}

bool
StartsWith(std::string const &text, std::string const &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

}

/* The corpus keeps the catalogues' Contents.json files and only some of their
 * images: every image that is there must compile, and every error must be
 * about a file that is not there. */
TEST(Corpus, EveryCatalogueCompiles)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<std::string> catalogs = CorpusCatalogs();
    // Without this check an empty list would let the loop, and so the whole test, pass without
    // compiling anything.
    ASSERT_FALSE(catalogs.empty());

    std::set<std::string> const documentTypes = {"Not Implemented", "Ambiguous Content", "Invalid Content"};
    std::set<std::string> const missingFile = {"unable to read PNG file", "unable to read JPEG file", "unable to read image file"};
    for (std::string const &catalog : catalogs) {
        SCOPED_TRACE(catalog);
        testsupport::TemporaryDirectory out;
        DriverRun run = actest::RunDriver({"--compile", out.path(), "--app-icon", "AppIcon (iOS)", "--launch-image", "LaunchImage", catalog});
        // Has to stop the test, because the lines below dereference the document. The captured
        // output is printed to show what the driver said instead.
        ASSERT_NE(nullptr, run.document) << run.out << run.err;
        EXPECT_EQ(out.path() + "/Assets.car", run.outputFiles().at(0));

        plist::Array const *errors = run.document->value<plist::Array>("com.apple.actool.errors");
        // The errors key may be absent; the null check then makes the loop run zero times, which
        // counts as success.
        for (size_t i = 0; errors != nullptr && i < errors->count(); ++i) {
            plist::Dictionary const *entry = errors->value<plist::Dictionary>(i);
            std::string description(entry->value<plist::String>("description")->value());
            if (StartsWith(description, "unable to read input: ")) {
                // The prefix is 22 characters long, so the rest of the description is the path,
                // which must not exist.
                EXPECT_FALSE(actest::FileExists(description.substr(22))) << description;
            } else {
                EXPECT_EQ(1u, missingFile.count(description)) << description;
                // For these messages the path is in the failure reason and not in the description.
                plist::String const *reason = entry->value<plist::String>("failure-reason");
                ASSERT_NE(nullptr, reason);
                EXPECT_FALSE(actest::FileExists(std::string(reason->value()))) << reason->value();
            }
        }
        // Entries about the document are accepted by type alone, since they concern catalogue
        // content and not files that could be looked up on disk.
        for (char const *key : {"com.apple.actool.document.errors", "com.apple.actool.document.warnings"}) {
            plist::Array const *entries = run.document->value<plist::Array>(key);
            for (size_t i = 0; entries != nullptr && i < entries->count(); ++i) {
                std::string type(entries->value<plist::Dictionary>(i)->value<plist::String>("type")->value());
                EXPECT_EQ(1u, documentTypes.count(type)) << type;
            }
        }

        // Reading the archive back catches a run that reports its output properly but writes a
        // damaged file.
        cartest::ReadCatalog read = cartest::ReadCatalogBytes(actest::ReadFile(out.path() + "/Assets.car"));
        EXPECT_TRUE(read.valid) << read.error;
    }
}

TEST(Corpus, EveryPNGDecodes)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<std::string> files = testsupport::FilesBelow(testsupport::CorpusDir(), {".png"});
    for (std::string const &file : files) {
        SCOPED_TRACE(file);
        auto image = graphics::Format::PNG::Read(actest::ReadFile(file));
        ASSERT_TRUE(image.first) << image.second;
        // The pixel data must be tightly packed, with no padding at row ends. Casting the width
        // first makes the multiplication happen in size_t.
        EXPECT_EQ(size_t(image.first->width()) * image.first->height() * image.first->format().bytesPerPixel(), image.first->data().size());
    }
}

TEST(Corpus, AppIconCopiesRealFiles)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string catalog = testsupport::CorpusDir() + "/xcassets/SwiftGen/XCAssets/Other.xcassets";
    // Only some images are in the corpus. ReadFile returns no bytes for a missing file, so without
    // this check two missing files would compare as equal below.
    if (!actest::FileExists(catalog + "/AppIcon (iOS).appiconset/Icon-60@2x.png")) {
        GTEST_SKIP() << "corpus icon not present";
    }
    testsupport::TemporaryDirectory out;
    DriverRun run = actest::RunDriver({"--compile", out.path(), "--app-icon", "AppIcon (iOS)", catalog});
    std::vector<std::string> files = run.outputFiles();
    EXPECT_NE(files.end(), std::find(files.begin(), files.end(), out.path() + "/AppIcon (iOS)60x60@2x.png"));
    // The icon must arrive byte for byte, not decoded and encoded again.
    EXPECT_EQ(actest::ReadFile(catalog + "/AppIcon (iOS).appiconset/Icon-60@2x.png"), actest::ReadFile(out.path() + "/AppIcon (iOS)60x60@2x.png"));
}
