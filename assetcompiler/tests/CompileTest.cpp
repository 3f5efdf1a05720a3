/*
 * Runs the driver on catalogs written to a temporary folder and checks what a compile leaves
 * behind: exit status, reported output files, messages, the compiled catalog, copied images, the
 * partial property list and the dependency file. The fixture makes an empty catalog and an output
 * folder, and writeSample fills the catalog with a common set of images. Pixels come from a seeded
 * pattern, so a test can work out the expected bytes by repeating the size, layout and seed
 * instead of storing image files. Compiled catalogs are read back through cartest.
 */
#include "DriverRun.h"

#include "CatalogReader.h"
#include "SamplePNG.h"

#include <dependency/BinaryDependencyInfo.h>
#include <graphics/PixelFormat.h>
#include <plist/Array.h>
#include <plist/Format/Formats.h>
#include <plist/Scalars.h>

#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using actest::DriverRun;
using actest::RunDriver;
using graphics::PixelFormat;
using graphicstest::SampleLayout;

namespace {

char const CatalogJSON[] = R"({"info": {"version": 1, "author": "xcode"}})";

/* A catalogue on disk with image sets, an app icon set and a launch image. */
class CompileTest : public testing::Test {
protected:
    testsupport::TemporaryDirectory temporary;
    std::string catalog;
    std::string out;

    void SetUp() override
    {
        catalog = temporary.path() + "/Assets.xcassets";
        out = temporary.path() + "/out";
        // The placeholder file is there to bring the output folder into being: a compile into a
        // folder that does not exist fails, as UnwritableOutputFolderFailsWriterCreation checks.
        actest::WriteFile(out + "/.keep", std::string());
        actest::WriteFile(catalog + "/Contents.json", CatalogJSON);
    }

    // The same four values given to Expected reproduce the pixels written here, so they must be
    // kept equal in both places.
    void writePNG(std::string const &path, uint32_t width, uint32_t height, SampleLayout layout, unsigned seed)
    {
        actest::WriteFile(path, graphicstest::WritePNG(width, height, layout, graphicstest::PatternPixels(width, height, layout, seed)));
    }

    void writeSample()
    {
        // Three entries name a file and the fourth does not, so this set contributes three
        // renditions. Sizes and layouts differ per scale, so a mix-up between the files would
        // show.
        actest::WriteFile(catalog + "/Logo.imageset/Contents.json", R"({"images": [
            {"filename": "logo.png", "idiom": "universal", "scale": "1x"},
            {"filename": "logo@2x.png", "idiom": "universal", "scale": "2x"},
            {"filename": "logo@3x.png", "idiom": "iphone", "scale": "3x"},
            {"idiom": "universal", "scale": "3x"}], "info": {"version": 1}})");
        writePNG(catalog + "/Logo.imageset/logo.png", 3, 2, SampleLayout::RGBA, 1);
        writePNG(catalog + "/Logo.imageset/logo@2x.png", 6, 4, SampleLayout::RGB, 2);
        writePNG(catalog + "/Logo.imageset/logo@3x.png", 9, 6, SampleLayout::Gray, 3);

        actest::WriteFile(catalog + "/Banner.imageset/Contents.json", R"({"images": [
            {"filename": "banner.png", "idiom": "universal", "scale": "1x", "resizing": {"mode": "9-part",
             "center": {"mode": "stretch"}, "cap-insets": {"top": 10, "left": 10, "bottom": 10, "right": 10}}}]})");
        writePNG(catalog + "/Banner.imageset/banner.png", 30, 30, SampleLayout::RGBA, 4);

        // Pixel sizes are points times scale: 60 x 2 = 120, 60 x 3 = 180 and 76 x 2 = 152.
        actest::WriteFile(catalog + "/AppIcon.appiconset/Contents.json", R"({"images": [
            {"filename": "icon60@2x.png", "idiom": "iphone", "size": "60x60", "scale": "2x"},
            {"filename": "icon60@3x.png", "idiom": "iphone", "size": "60x60", "scale": "3x"},
            {"filename": "icon76@2x.png", "idiom": "ipad", "size": "76x76", "scale": "2x"}]})");
        writePNG(catalog + "/AppIcon.appiconset/icon60@2x.png", 120, 120, SampleLayout::RGB, 5);
        writePNG(catalog + "/AppIcon.appiconset/icon60@3x.png", 180, 180, SampleLayout::RGB, 6);
        writePNG(catalog + "/AppIcon.appiconset/icon76@2x.png", 152, 152, SampleLayout::RGB, 7);

        // At scale 2x the 640 by 1136 pixels are 320 by 568 points, the size expected later in the
        // partial property list.
        actest::WriteFile(catalog + "/LaunchImage.launchimage/Contents.json", R"({"images": [
            {"filename": "launch.png", "idiom": "iphone", "subtype": "retina4", "scale": "2x",
             "orientation": "portrait", "extent": "full-screen", "minimum-system-version": "7.0"}]})");
        writePNG(catalog + "/LaunchImage.launchimage/launch.png", 640, 1136, SampleLayout::RGB, 8);
    }

    std::vector<std::string> compileArguments() const
    {
        return {"--compile", out, "--output-format", "xml1", catalog};
    }
};

// Repeats the pattern for the given seed and converts it from the layout stored in the PNG to the
// one expected in the compiled file: reversed order with premultiplied alpha first. Layouts
// without alpha get the same target order, and gray stays grayscale rather than becoming RGB.
std::vector<uint8_t>
Expected(uint32_t width, uint32_t height, SampleLayout layout, unsigned seed)
{
    std::vector<uint8_t> pixels = graphicstest::PatternPixels(width, height, layout, seed);
    using C = PixelFormat::Color;
    using O = PixelFormat::Order;
    using A = PixelFormat::Alpha;
    switch (layout) {
    case SampleLayout::RGBA: return PixelFormat::Convert(pixels, PixelFormat(C::RGB, O::Forward, A::Last), PixelFormat(C::RGB, O::Reversed, A::PremultipliedFirst));
    case SampleLayout::RGB: return PixelFormat::Convert(pixels, PixelFormat(C::RGB, O::Forward, A::None), PixelFormat(C::RGB, O::Reversed, A::PremultipliedFirst));
    case SampleLayout::Gray: return PixelFormat::Convert(pixels, PixelFormat(C::Grayscale, O::Forward, A::None), PixelFormat(C::Grayscale, O::Reversed, A::PremultipliedFirst));
    case SampleLayout::GrayAlpha: return PixelFormat::Convert(pixels, PixelFormat(C::Grayscale, O::Forward, A::Last), PixelFormat(C::Grayscale, O::Reversed, A::PremultipliedFirst));
    }
    return {};
}

// Returns the first rendition with that file name, or null if there is none. The pointer leads
// into the catalog's own list, so the catalog must outlive it.
cartest::ReadRendition const *
FindRendition(cartest::ReadCatalog const &catalog, std::string const &fileName)
{
    for (cartest::ReadRendition const &rendition : catalog.renditions) {
        if (rendition.fileName == fileName) {
            return &rendition;
        }
    }
    return nullptr;
}

}

// With no inputs at all a compile still succeeds and writes a readable catalog with no renditions.
TEST_F(CompileTest, EmptyCompileCreatesValidCatalogue)
{
    DriverRun run = RunDriver({"--compile", out});
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ((std::vector<std::string>{out + "/Assets.car"}), run.outputFiles());

    cartest::ReadCatalog read = cartest::ReadCatalogBytes(actest::ReadFile(out + "/Assets.car"));
    EXPECT_TRUE(read.valid) << read.error;
    EXPECT_TRUE(read.renditions.empty());

    DriverRun named = RunDriver({"--compile", out, "--compile-output-filename", "Media.car"});
    EXPECT_EQ(0, named.status);
    EXPECT_EQ((std::vector<std::string>{out + "/Media.car"}), named.outputFiles());
    EXPECT_TRUE(cartest::ReadCatalogBytes(actest::ReadFile(out + "/Media.car")).valid);
}

// Follows the sample images into the compiled file: the facets, then the key, format, size, scale
// and pixels of the renditions, and last the slices of the resizable image. The app icons and
// launch image are in the catalog too, but add no facets or renditions here.
TEST_F(CompileTest, ImagesBecomeRenditionsWithConvertedPixels)
{
    writeSample();
    DriverRun run = RunDriver(compileArguments());
    ASSERT_EQ(0, run.status) << run.out;

    cartest::ReadCatalog read = cartest::ReadCatalogBytes(actest::ReadFile(out + "/Assets.car"));
    ASSERT_TRUE(read.valid) << read.error;

    /* Folders are visited by name: Banner before Logo. */
    ASSERT_EQ(2u, read.facets.size());
    EXPECT_EQ("Banner", read.facets[0].first);
    // Attribute 17 is the facet's number, counted from 1 in visiting order, and comes back in the
    // key of the renditions that belong to the facet.
    EXPECT_EQ((std::map<uint16_t, uint16_t>{{17, 1}}), read.facets[0].second);
    EXPECT_EQ("Logo", read.facets[1].first);
    EXPECT_EQ((std::map<uint16_t, uint16_t>{{17, 2}}), read.facets[1].second);
    EXPECT_EQ(4u, read.renditions.size());

    struct Case {
        char const *file;
        uint32_t width, height;
        SampleLayout layout;
        unsigned seed;
        std::map<uint16_t, uint16_t> key;
        uint32_t format;
        double scale;
    };
    // In these keys attribute 12 follows the scale, 15 is 0 for universal and 1 for iphone, and 17
    // ties the rendition to its facet. The gray image expects format 1 where the color ones expect
    // 0.
    Case const cases[] = {
        {"logo.png", 3, 2, SampleLayout::RGBA, 1, {{12, 1}, {15, 0}, {17, 2}}, 0, 1.0},
        {"logo@2x.png", 6, 4, SampleLayout::RGB, 2, {{12, 2}, {15, 0}, {17, 2}}, 0, 2.0},
        {"logo@3x.png", 9, 6, SampleLayout::Gray, 3, {{12, 3}, {15, 1}, {17, 2}}, 1, 3.0},
        {"banner.png", 30, 30, SampleLayout::RGBA, 4, {{12, 1}, {15, 0}, {17, 1}}, 0, 1.0},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.file);
        cartest::ReadRendition const *rendition = FindRendition(read, c.file);
        ASSERT_NE(nullptr, rendition);
        EXPECT_EQ(c.key, rendition->key);
        EXPECT_EQ(c.format, rendition->format);
        EXPECT_EQ(c.width, rendition->width);
        EXPECT_EQ(c.height, rendition->height);
        EXPECT_EQ(c.scale, rendition->scale);
        EXPECT_EQ(Expected(c.width, c.height, c.layout, c.seed), rendition->data);
    }

    cartest::ReadRendition const *banner = FindRendition(read, "banner.png");
    ASSERT_NE(nullptr, banner);
    EXPECT_EQ(31u, banner->layout);
    ASSERT_EQ(9u, banner->slices.size());
    // Insets of 10 cut the 30 by 30 image into a three by three grid. Index 4 is the middle piece,
    // so it starts 10 in from the left and top and measures 30 - 10 - 10 = 10 each way.
    EXPECT_EQ((std::vector<int32_t>{10, 10, 10, 10}), banner->slices[4]);
}

TEST_F(CompileTest, IconsAndLaunchImagesAreCopiedWithInfoAndDependencies)
{
    writeSample();
    std::vector<std::string> arguments = compileArguments();
    arguments.insert(arguments.end(), {
        "--app-icon", "AppIcon", "--launch-image", "LaunchImage",
        "--output-partial-info-plist", out + "/partial.plist", "--export-dependency-info", out + "/deps"});
    DriverRun run = RunDriver(arguments);
    ASSERT_EQ(0, run.status) << run.out;

    std::vector<std::string> const copies = {
        out + "/AppIcon60x60@2x.png",
        out + "/AppIcon60x60@3x.png",
        out + "/AppIcon76x76@2x~ipad.png",
        out + "/LaunchImage-700-568h@2x.png",
    };
    // The order is checked too: the compiled catalog first, then the copies, then the partial
    // property list. The dependency file itself is not in the list.
    std::vector<std::string> outputs = {out + "/Assets.car"};
    outputs.insert(outputs.end(), copies.begin(), copies.end());
    outputs.push_back(out + "/partial.plist");
    EXPECT_EQ(outputs, run.outputFiles());

    EXPECT_EQ(actest::ReadFile(catalog + "/AppIcon.appiconset/icon76@2x.png"), actest::ReadFile(out + "/AppIcon76x76@2x~ipad.png"));
    EXPECT_EQ(actest::ReadFile(catalog + "/LaunchImage.launchimage/launch.png"), actest::ReadFile(out + "/LaunchImage-700-568h@2x.png"));

    std::vector<uint8_t> plistBytes = actest::ReadFile(out + "/partial.plist");
    auto info = plist::Format::Format<plist::Format::XML>::Deserialize(plistBytes, plist::Format::XML::Create(plist::Format::Encoding::UTF8));
    plist::Dictionary const *dictionary = plist::CastTo<plist::Dictionary>(info.first.get());
    ASSERT_NE(nullptr, dictionary);
    plist::Dictionary const *phone = dictionary->value<plist::Dictionary>("CFBundleIcons");
    plist::Dictionary const *pad = dictionary->value<plist::Dictionary>("CFBundleIcons~ipad");
    ASSERT_TRUE(phone != nullptr && pad != nullptr);
    plist::Array const *phoneFiles = phone->value<plist::Dictionary>("CFBundlePrimaryIcon")->value<plist::Array>("CFBundleIconFiles");
    // The 2x and 3x files share one base name, so the list holds AppIcon60x60 once, without scale
    // or extension.
    ASSERT_EQ(1u, phoneFiles->count());
    EXPECT_EQ("AppIcon60x60", phoneFiles->value<plist::String>(0)->value());
    plist::Array const *launch = dictionary->value<plist::Array>("UILaunchImages");
    ASSERT_NE(nullptr, launch);
    ASSERT_EQ(1u, launch->count());
    plist::Dictionary const *entry = launch->value<plist::Dictionary>(0);
    EXPECT_EQ("7.0", entry->value<plist::String>("UILaunchImageMinimumOSVersion")->value());
    EXPECT_EQ("LaunchImage-700-568h", entry->value<plist::String>("UILaunchImageName")->value());
    EXPECT_EQ("Portrait", entry->value<plist::String>("UILaunchImageOrientation")->value());
    EXPECT_EQ("{320, 568}", entry->value<plist::String>("UILaunchImageSize")->value());
    // The launch image is described only inside the UILaunchImages array, so the name key must be
    // missing at the top level.
    EXPECT_EQ(nullptr, dictionary->value("UILaunchImageName"));

    ext::optional<dependency::BinaryDependencyInfo> dependencies = dependency::BinaryDependencyInfo::Deserialize(actest::ReadFile(out + "/deps"));
    ASSERT_TRUE(dependencies);
    EXPECT_EQ("actool-1", dependencies->version());
    EXPECT_EQ(std::vector<std::string>{catalog}, dependencies->dependencyInfo().inputs());
    EXPECT_EQ(outputs, dependencies->dependencyInfo().outputs());
}

// Compiling the same catalog twice must give the same bytes, so nothing such as a counter may
// carry over from one run to the next within the process.
TEST_F(CompileTest, SecondCompileInProcessGivesIdenticalFile)
{
    writeSample();
    ASSERT_EQ(0, RunDriver(compileArguments()).status);
    std::vector<uint8_t> first = actest::ReadFile(out + "/Assets.car");
    ASSERT_EQ(0, RunDriver(compileArguments()).status);
    EXPECT_EQ(first, actest::ReadFile(out + "/Assets.car"));

    /* A catalogue compiled after another one in the process numbers its facets from 1 again. */
    std::string other = temporary.path() + "/Other.xcassets";
    actest::WriteFile(other + "/Contents.json", CatalogJSON);
    actest::WriteFile(other + "/Logo.imageset/Contents.json", R"({"images": [{"filename": "a.png", "idiom": "universal", "scale": "1x"}]})");
    writePNG(other + "/Logo.imageset/a.png", 1, 1, SampleLayout::RGBA, 9);
    // Logo was number 2 in the sample, after Banner. Alone in this catalog it must be 1, which a
    // counter kept from the earlier compiles would break.
    ASSERT_EQ(0, RunDriver({"--compile", out, other}).status);
    cartest::ReadCatalog read = cartest::ReadCatalogBytes(actest::ReadFile(out + "/Assets.car"));
    ASSERT_TRUE(read.valid) << read.error;
    ASSERT_EQ(1u, read.facets.size());
    EXPECT_EQ("Logo", read.facets[0].first);
    EXPECT_EQ((std::map<uint16_t, uint16_t>{{17, 1}}), read.facets[0].second);
}

TEST_F(CompileTest, RebuildOntoLargerFileLeavesNoStaleTail)
{
    writeSample();
    ASSERT_EQ(0, RunDriver(compileArguments()).status);
    std::vector<uint8_t> fresh = actest::ReadFile(out + "/Assets.car");

    // Three times the size plus 4096 is longer than the fresh file whatever its length, and the
    // 0xAB filler would show at the end if the old contents were not cut off.
    actest::WriteFile(out + "/Assets.car", std::vector<uint8_t>(fresh.size() * 3 + 4096, 0xAB));
    ASSERT_EQ(0, RunDriver(compileArguments()).status);
    EXPECT_EQ(fresh, actest::ReadFile(out + "/Assets.car"));
}

// The icon set sits in a group that provides a namespace, yet --app-icon finds it by its own name;
// the qualified name Icons/AppIcon matches nothing, and only the compiled catalog is reported.
TEST_F(CompileTest, AppIconMatchesBareNameOnly)
{
    actest::WriteFile(catalog + "/Icons/Contents.json", R"({"properties": {"provides-namespace": true}})");
    actest::WriteFile(catalog + "/Icons/AppIcon.appiconset/Contents.json", R"({"images": [
        {"filename": "icon.png", "idiom": "iphone", "size": "29x29", "scale": "1x"}]})");
    writePNG(catalog + "/Icons/AppIcon.appiconset/icon.png", 29, 29, SampleLayout::RGB, 1);

    DriverRun bare = RunDriver({"--compile", out, "--app-icon", "AppIcon", catalog});
    EXPECT_EQ(0, bare.status) << bare.out;
    EXPECT_EQ((std::vector<std::string>{out + "/Assets.car", out + "/AppIcon29x29.png"}), bare.outputFiles());
    EXPECT_TRUE(actest::FileExists(out + "/AppIcon29x29.png"));

    DriverRun qualified = RunDriver({"--compile", out, "--app-icon", "Icons/AppIcon", catalog});
    EXPECT_EQ((std::vector<std::string>{out + "/Assets.car"}), qualified.outputFiles());
}

// A compiled catalog is expected for targets 7.0 and 12.1. For 6.1 the run succeeds without
// writing one, and a target that is not a version is an error.
TEST_F(CompileTest, DeploymentTargetChoosesOutput)
{
    struct Case {
        char const *target;
        bool compiled;
        int status;
    };
    Case const cases[] = {
        {"6.1", false, 0},
        {"7.0", true, 0},
        {"12.1", true, 0},
        {"abc", false, 1},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.target);
        // A folder per case keeps an Assets.car from an earlier case from being mistaken for this
        // one's output.
        std::string folder = temporary.path() + "/target-" + c.target;
        actest::WriteFile(folder + "/.keep", std::string());
        DriverRun run = RunDriver({"--compile", folder, "--minimum-deployment-target", c.target, catalog});
        EXPECT_EQ(c.status, run.status) << run.out;
        EXPECT_EQ(c.compiled, actest::FileExists(folder + "/Assets.car"));
        if (c.status != 0) {
            EXPECT_EQ(std::vector<std::string>{"invalid minimum deployment target"}, run.descriptions("com.apple.actool.errors"));
            EXPECT_EQ(nullptr, run.document->value("com.apple.actool.compilation-results"));
        } else if (!c.compiled) {
            EXPECT_TRUE(run.outputFiles().empty());
        }
    }
}

// One image set mixes failing and good images, to show that a bad one gets its own error and the
// rest are still compiled. In order: a missing file, a broken PNG, an unknown extension, WebP
// without permission, a JPEG with an uppercase extension, out-of-range insets, and an entry with
// no idiom.
TEST_F(CompileTest, ImageErrorsAreReportedPerImage)
{
    actest::WriteFile(catalog + "/Mixed.imageset/Contents.json", R"({"images": [
        {"filename": "missing.png", "idiom": "universal", "scale": "1x"},
        {"filename": "broken.png", "idiom": "universal", "scale": "2x"},
        {"filename": "icon.gif", "idiom": "universal", "scale": "3x"},
        {"filename": "icon.webp", "idiom": "ipad", "scale": "1x"},
        {"filename": "photo.JPEG", "idiom": "ipad", "scale": "2x"},
        {"filename": "wide.png", "idiom": "tv", "scale": "1x", "resizing": {"mode": "3-part-horizontal",
         "cap-insets": {"left": -5, "right": 1e300}}},
        {"filename": "noidiom.png", "scale": "1x"}]})");
    // The explicit length of 16 is the 8-byte PNG signature plus 8 bytes of junk, so the file
    // starts like a PNG but can't be decoded.
    actest::WriteFile(catalog + "/Mixed.imageset/broken.png", std::string("\x89PNG\r\n\x1a\n garbage", 16));
    actest::WriteFile(catalog + "/Mixed.imageset/icon.webp", std::string("RIFF"));
    actest::WriteFile(catalog + "/Mixed.imageset/photo.JPEG", std::string("\xFF\xD8\xFF", 3));
    writePNG(catalog + "/Mixed.imageset/wide.png", 10, 20, SampleLayout::RGBA, 1);

    DriverRun run = RunDriver(compileArguments());
    EXPECT_EQ(1, run.status);
    std::vector<std::string> errors = run.descriptions("com.apple.actool.errors");
    // Errors come in the order of the entries: missing.png, broken.png, icon.gif, icon.webp. The
    // file noidiom.png was never written either, yet adds no error, as an image without an idiom
    // is passed over.
    ASSERT_EQ(4u, errors.size()) << run.out;
    EXPECT_EQ("unable to read PNG file", errors[0]);
    EXPECT_FALSE(errors[1].empty());
    EXPECT_EQ("unknown file type", errors[2]);
    EXPECT_EQ("forbidden file type", errors[3]);
    EXPECT_NE(std::string::npos, run.out.find("<string>" + catalog + "/Mixed.imageset/missing.png</string>"));

    cartest::ReadCatalog read = cartest::ReadCatalogBytes(actest::ReadFile(out + "/Assets.car"));
    ASSERT_TRUE(read.valid) << read.error;
    cartest::ReadRendition const *jpeg = FindRendition(read, "photo.JPEG");
    ASSERT_NE(nullptr, jpeg);
    // JPEG bytes are stored as they are, without decoding: the three bytes of this file could not
    // yield a size, and the width is 0.
    EXPECT_EQ(2u, jpeg->format);
    EXPECT_EQ(0u, jpeg->width);
    EXPECT_EQ((std::vector<uint8_t>{0xFF, 0xD8, 0xFF}), jpeg->data);

    /* Insets outside the image are held inside it. */
    cartest::ReadRendition const *wide = FindRendition(read, "wide.png");
    ASSERT_NE(nullptr, wide);
    EXPECT_EQ(20u, wide->layout);
    // The image is 10 by 20. A left inset of -5 becomes 0 and a right one of 1e300 becomes 10,
    // which leaves widths 0, 0 and 10 for left, middle and right.
    EXPECT_EQ((std::vector<std::vector<int32_t>>{{0, 0, 0, 20}, {0, 0, 0, 20}, {0, 0, 10, 20}}), wide->slices);

    // The image type is named before the flag that permits it, so the check can't depend on the
    // flag having been read first. The WebP error goes away and the other three stay.
    DriverRun allowed = RunDriver({"--compile", out, "--allow-image-type", "webp", "--allow-non-standard-behavior", catalog});
    EXPECT_EQ(3u, allowed.descriptions("com.apple.actool.errors").size()) << allowed.out;
    cartest::ReadCatalog allowedRead = cartest::ReadCatalogBytes(actest::ReadFile(out + "/Assets.car"));
    cartest::ReadRendition const *webp = FindRendition(allowedRead, "icon.webp");
    ASSERT_NE(nullptr, webp);
    EXPECT_EQ(4u, webp->format);
}

// The number 1e999 is beyond the range of a double and is refused. The other two compile: the
// rendition keeps its scale as given, while the key's 16-bit value is held to 0 for -2 and to
// 65535 for 99999.
TEST_F(CompileTest, ScalesAreRefusedWhenNotFiniteAndClamped)
{
    actest::WriteFile(catalog + "/Huge.imageset/Contents.json", R"({"images": [
        {"filename": "a.png", "idiom": "universal", "scale": "1e999x"},
        {"filename": "a.png", "idiom": "universal", "scale": "99999x"},
        {"filename": "a.png", "idiom": "ipad", "scale": "-2x"}]})");
    writePNG(catalog + "/Huge.imageset/a.png", 4, 4, SampleLayout::RGBA, 1);

    DriverRun run = RunDriver(compileArguments());
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(std::vector<std::string>{"scale is not a finite number"}, run.descriptions("com.apple.actool.errors"));

    cartest::ReadCatalog read = cartest::ReadCatalogBytes(actest::ReadFile(out + "/Assets.car"));
    ASSERT_TRUE(read.valid) << read.error;
    ASSERT_EQ(2u, read.renditions.size());
    // Both renditions have the same file name, so they are told apart by scale instead of through
    // FindRendition.
    std::map<double, uint16_t> scales;
    for (cartest::ReadRendition const &rendition : read.renditions) {
        scales[rendition.scale] = rendition.key.at(12);
    }
    EXPECT_EQ((std::map<double, uint16_t>{{-2.0, 0}, {99999.0, 65535}}), scales);
}

TEST_F(CompileTest, MissingCatalogueIsReportedAndOthersCompile)
{
    writeSample();
    // The missing catalog comes first, so the sample's four renditions prove that the failure did
    // not end the run.
    DriverRun run = RunDriver({"--compile", out, temporary.path() + "/Nope.xcassets", catalog});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(std::vector<std::string>{"unable to load asset catalog"}, run.descriptions("com.apple.actool.errors"));
    EXPECT_EQ(4u, cartest::ReadCatalogBytes(actest::ReadFile(out + "/Assets.car")).renditions.size());

    DriverRun text = RunDriver({"--compile", out, "--output-format", "human-readable-text", temporary.path() + "/Nope.xcassets"});
    EXPECT_NE(std::string::npos, text.out.find(temporary.path() + "/Nope.xcassets: error: unable to load asset catalog\n")) << text.out;
}

TEST_F(CompileTest, UnwritableOutputFolderFailsWriterCreation)
{
    DriverRun run = RunDriver({"--compile", temporary.path() + "/no/such/folder", catalog});
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(std::vector<std::string>{"unable to create compiled asset writer"}, run.descriptions("com.apple.actool.errors"));
    EXPECT_EQ(nullptr, run.document->value("com.apple.actool.compilation-results"));
}

// Kinds the compiler does not handle give warnings, not errors, so the status stays 0. The image
// set inside the sprite atlas is still compiled, hence one rendition.
TEST_F(CompileTest, UnsupportedKindsWarnAndTheirChildrenCompile)
{
    actest::WriteFile(catalog + "/Atlas.spriteatlas/Contents.json", "{}");
    actest::WriteFile(catalog + "/Atlas.spriteatlas/Inner.imageset/Contents.json", R"({"images": [{"filename": "a.png", "idiom": "universal", "scale": "1x"}]})");
    writePNG(catalog + "/Atlas.spriteatlas/Inner.imageset/a.png", 2, 2, SampleLayout::RGBA, 1);
    actest::WriteFile(catalog + "/Blob.dataset/Contents.json", "{}");

    DriverRun run = RunDriver({"--compile", out, "--platform", "iphoneos", "--target-device", "iphone", catalog});
    EXPECT_EQ(0, run.status) << run.out;
    EXPECT_EQ((std::vector<std::string>{"platform not supported", "target device not supported"}), run.descriptions("com.apple.actool.warnings"));
    EXPECT_EQ((std::vector<std::string>{"sprite atlas not yet supported", "data set not yet supported"}), run.messages("com.apple.actool.document.warnings"));
    EXPECT_EQ(1u, cartest::ReadCatalogBytes(actest::ReadFile(out + "/Assets.car")).renditions.size());
}

// With no icon or launch image chosen the partial property list is still written, as an empty
// dictionary, and is reported after the compiled catalog.
TEST_F(CompileTest, EmptyPartialInfoPlistIsWrittenLast)
{
    DriverRun run = RunDriver({"--compile", out, "--output-partial-info-plist", out + "/info.plist", catalog});
    EXPECT_EQ(0, run.status);
    EXPECT_EQ((std::vector<std::string>{out + "/Assets.car", out + "/info.plist"}), run.outputFiles());
    std::vector<uint8_t> bytes = actest::ReadFile(out + "/info.plist");
    auto read = plist::Format::Format<plist::Format::XML>::Deserialize(bytes, plist::Format::XML::Create(plist::Format::Encoding::UTF8));
    plist::Dictionary const *dictionary = plist::CastTo<plist::Dictionary>(read.first.get());
    ASSERT_NE(nullptr, dictionary);
    EXPECT_TRUE(dictionary->empty());
}
