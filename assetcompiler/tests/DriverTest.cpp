/*
 * Runs the whole driver through RunDriver on real files and compares exit status, both output
 * streams and the parsed document with what an argument list should give. A run first parses its
 * arguments, then carries out the requested actions, then serializes one document in the chosen
 * format. The tests check how a failure at one of these stages shows in the others. Those that
 * need a catalog or an output folder build it under a temporary directory.
 */
#include "DriverRun.h"

#include <plist/Array.h>
#include <plist/Scalars.h>

#include <testsupport/Paths.h>

#include <gtest/gtest.h>

using actest::DriverRun;
using actest::RunDriver;

TEST(Driver, NoArgumentsPrintsNothing)
{
    DriverRun run = RunDriver({});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("", run.err);
}

TEST(Driver, ParseErrorStopsBeforeActions)
{
    // The bad argument comes first and the valid --version second, so a missing version key shows
    // that no action ran after the parse failure.
    DriverRun run = RunDriver({"--frobnicate", "--version"});
    EXPECT_EQ(1, run.status);
    ASSERT_NE(nullptr, run.document);
    EXPECT_EQ(nullptr, run.document->value("com.apple.actool.version"));
    plist::Array const *errors = run.document->value<plist::Array>("com.apple.actool.errors");
    ASSERT_NE(nullptr, errors);
    ASSERT_EQ(1u, errors->count());
    plist::Dictionary const *entry = errors->value<plist::Dictionary>(0);
    EXPECT_EQ("unknown argument --frobnicate", entry->value<plist::String>("description")->value());
    EXPECT_EQ("unknown option", entry->value<plist::String>("failure-reason")->value());
}

TEST(Driver, UnknownOutputFormatPrintsXML)
{
    // "xml2" is accepted as the option's value and rejected only as a format. The error still has
    // to be printed in some format, and XML is the fallback, so the document can be parsed here.
    DriverRun run = RunDriver({"--output-format", "xml2", "--version"});
    EXPECT_EQ(1, run.status);
    ASSERT_NE(nullptr, run.document) << run.out;
    EXPECT_EQ(std::vector<std::string>{"unknown output format"}, run.descriptions("com.apple.actool.errors"));
    EXPECT_EQ(nullptr, run.document->value("com.apple.actool.version"));
}

TEST(Driver, VersionInEveryForm)
{
    DriverRun text = RunDriver({"--version", "--output-format", "human-readable-text"});
    EXPECT_EQ(0, text.status);
    EXPECT_EQ("/* com.apple.actool.version */\nbundle-version: 1\nshort-bundle-version: 1\n\n", text.out);

    DriverRun xml = RunDriver({"--version"});
    EXPECT_EQ(0, xml.status);
    ASSERT_NE(nullptr, xml.document);
    // A count of 1 means that a clean run adds no empty error, warning or notice keys beside the
    // version.
    EXPECT_EQ(1u, xml.document->count());

    DriverRun binary = RunDriver({"--version", "--output-format", "binary1"});
    EXPECT_EQ(0, binary.status);
    // Only the eight-byte signature is compared; the rest of the binary list may change freely.
    EXPECT_EQ(0, binary.out.compare(0, 8, "bplist00"));
}

TEST(Driver, FailedSerializationFailsTheRun)
{
    /* An output path that is not UTF-8 cannot go into a property list. */
    testsupport::TemporaryDirectory temporary;
    // The byte 0xFF occurs in no valid UTF-8 text. WriteFile fails the test where the filesystem
    // refuses such a name.
    std::string folder = temporary.path() + "/out\xff";
    // The empty .keep file is there only to make the output folder exist before the driver runs.
    actest::WriteFile(folder + "/.keep", std::string());

    // No catalog is given, yet the results still name Assets.car in the folder, and that path is
    // what cannot be encoded.
    DriverRun run = RunDriver({"--compile", folder});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("", run.out);
    EXPECT_EQ("error: unable to serialize output\n", run.err);

    // The text form copies the path byte for byte, so the same compilation succeeds once no
    // property list has to be written.
    DriverRun text = RunDriver({"--compile", folder, "--output-format", "human-readable-text"});
    EXPECT_EQ(0, text.status);
    EXPECT_EQ("/* com.apple.actool.compilation-results */\n" + folder + "/Assets.car\n\n", text.out);
}

TEST(Driver, ContentsDescribesTheTree)
{
    testsupport::TemporaryDirectory temporary;
    std::string catalog = temporary.path() + "/Media.xcassets";
    actest::WriteFile(catalog + "/Contents.json", "{}");
    actest::WriteFile(catalog + "/Icons/Contents.json", R"({"properties": {"provides-namespace": true}})");
    actest::WriteFile(catalog + "/Icons/Logo.imageset/Contents.json", R"({"images": [
        {"idiom": "universal", "scale": "1x"},
        {"filename": "logo@2x.png", "idiom": "universal", "scale": "2x"}]})");
    actest::WriteFile(catalog + "/Icons/Star.imageset/Contents.json", R"({"images": [
        {"filename": "star.png", "idiom": "iphone"}]})");

    DriverRun run = RunDriver({"--version", "--print-contents", "--output-format", "human-readable-text", catalog});
    EXPECT_EQ(0, run.status);
    // One nesting level is eight spaces, so the images, three levels down, are indented by 24. The
    // 1x entry of Logo has no filename and gets no child. The line holding only two units
    // separates the siblings Logo and Star.
    std::string const unit = "        ";
    EXPECT_EQ("/* com.apple.actool.version */\nbundle-version: 1\nshort-bundle-version: 1\n\n"
              "/* com.apple.actool.catalog-contents */\n"
              "filename: Media.xcassets\n"
              "children: \n" +
                  unit + "filename: Icons\n" +
                  unit + "provides-namespace: 1\n" +
                  unit + "children: \n" +
                  unit + unit + "filename: Logo.imageset\n" +
                  unit + unit + "children: \n" +
                  unit + unit + unit + "filename: logo@2x.png\n" +
                  unit + unit + unit + "scale: 2x\n" +
                  unit + unit + unit + "idiom: universal\n" +
                  unit + unit + "\n" +
                  unit + unit + "filename: Star.imageset\n" +
                  unit + unit + "children: \n" +
                  unit + unit + unit + "filename: star.png\n" +
                  unit + unit + unit + "idiom: iphone\n"
                  "\n",
        run.out);

    // A catalog that cannot be loaded makes the status 1 but does not suppress the other: one tree
    // is described, and its key comes first in the document.
    DriverRun xml = RunDriver({"--print-contents", catalog, temporary.path() + "/Missing.xcassets"});
    EXPECT_EQ(1, xml.status);
    ASSERT_NE(nullptr, xml.document);
    EXPECT_EQ("com.apple.actool.catalog-contents", xml.document->key(0));
    plist::Array const *catalogs = xml.document->value<plist::Array>("com.apple.actool.catalog-contents");
    ASSERT_EQ(1u, catalogs->count());
    plist::Dictionary const *group = catalogs->value<plist::Dictionary>(0)->value<plist::Array>("children")->value<plist::Dictionary>(0);
    EXPECT_TRUE(group->value<plist::Boolean>("provides-namespace")->value());
    plist::Dictionary const *logo = group->value<plist::Array>("children")->value<plist::Dictionary>(0);
    EXPECT_EQ(1u, logo->value<plist::Array>("children")->count());
    EXPECT_EQ(std::vector<std::string>{"unable to load asset catalog"}, xml.descriptions("com.apple.actool.errors"));
}
