/*
 * Compiles app icon and launch image sets from JSON held in memory and checks the three things a
 * compilation leaves behind: the file copies, the additional Info.plist entries and the messages.
 * Load builds a catalog with one set, and CompileIcons and CompileLaunch find that set and pass it
 * to its compiler with the Output and Result of the same Compiled. The PNG files named in the JSON
 * are never created, since the tests look only at the copies recorded in Output. The last test
 * bypasses the helpers to compile two catalogs into one shared state.
 */
#include <acdriver/Compile/AppIconSet.h>
#include <acdriver/Compile/LaunchImage.h>
#include <acdriver/Compile/Output.h>
#include <acdriver/Result.h>

#include <libutil/MemoryFilesystem.h>
#include <plist/Array.h>
#include <plist/Scalars.h>
#include <xcassets/Asset/AppIconSet.h>
#include <xcassets/Asset/Catalog.h>
#include <xcassets/Asset/LaunchImage.h>

#include <gtest/gtest.h>

using acdriver::Result;
using acdriver::Compile::Output;
using xcassets::Asset::AssetType;

namespace {

/* A catalogue holding one set, loaded from memory, with a compile state over "/out". */
struct Compiled {
    // Owns the sets that the compile helpers use through raw pointers, so it has to live as long
    // as they do.
    std::unique_ptr<xcassets::Asset::Catalog> catalog;
    // The two names match the folders the helpers create, AppIcon.appiconset and
    // LaunchImage.launchimage, without their extensions.
    Output output{"/out", Output::Format::Folder, std::string("AppIcon"), std::string("LaunchImage"), {}};
    Result result;

    // Each copy is a pair of source and destination. The destinations keep the order in which the
    // copies were recorded, so the tests check that order too.
    std::vector<std::string> destinations() const
    {
        std::vector<std::string> result;
        for (auto const &copy : output.copies()) {
            result.push_back(copy.second);
        }
        return result;
    }

    std::string text(std::string const &key, std::string const &field) const
    {
        plist::Dictionary const *dictionary = output.additionalInfo()->value<plist::Dictionary>(key);
        plist::String const *string = dictionary != nullptr ? dictionary->value<plist::String>(field) : nullptr;
        return string != nullptr ? std::string(string->value()) : std::string("<none>");
    }
};

std::unique_ptr<Compiled>
Load(std::string const &folder, std::string const &json)
{
    // This filesystem is destroyed on return while the catalog lives on, so whatever the tests
    // need from it must have been read by then.
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/A.xcassets/Contents.json", "{}");
    filesystem.addFile("/A.xcassets/" + folder + "/Contents.json", json);
    auto compiled = std::make_unique<Compiled>();
    compiled->catalog = xcassets::Asset::Catalog::Load(&filesystem, "/A.xcassets");
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // pointer, hence EXPECT here and in the two helpers below.
    EXPECT_NE(nullptr, compiled->catalog);
    return compiled;
}

std::unique_ptr<Compiled>
CompileIcons(std::string const &imagesJSON, std::string const &extra = std::string())
{
    // The text in extra is pasted directly before the images key, so when it is not empty it must
    // be complete JSON members ending in a comma, such as "properties": {"pre-rendered": true},
    // with the comma included.
    std::unique_ptr<Compiled> compiled = Load("AppIcon.appiconset", "{" + extra + "\"images\": [" + imagesJSON + "]}");
    // The static_cast checks nothing at run time; it relies on the AssetType passed to child
    // matching the class named in the cast.
    auto set = static_cast<xcassets::Asset::AppIconSet const *>(compiled->catalog->child("AppIcon.appiconset", AssetType::AppIconSet));
    EXPECT_NE(nullptr, set);
    if (set != nullptr) {
        EXPECT_TRUE(acdriver::Compile::AppIconSet::Compile(set, &compiled->output, &compiled->result));
    }
    return compiled;
}

std::unique_ptr<Compiled>
CompileLaunch(std::string const &imagesJSON)
{
    std::unique_ptr<Compiled> compiled = Load("LaunchImage.launchimage", "{\"images\": [" + imagesJSON + "]}");
    auto set = static_cast<xcassets::Asset::LaunchImage const *>(compiled->catalog->child("LaunchImage.launchimage", AssetType::LaunchImage));
    EXPECT_NE(nullptr, set);
    if (set != nullptr) {
        // Compile is expected to return true even for sets with invalid images. Those errors are
        // found in the Result, which is why LegacyAndInvalidImages can use this helper and still
        // expect success() to be false.
        EXPECT_TRUE(acdriver::Compile::LaunchImage::Compile(set, &compiled->output, &compiled->result));
    }
    return compiled;
}

}

TEST(AppIconSet, DestinationsAndIconFiles)
{
    // The first four images are copied. The fifth has a file but is marked unassigned, and the
    // sixth has no file, so neither yields a destination.
    std::unique_ptr<Compiled> compiled = CompileIcons(R"(
        {"filename": "a.png", "idiom": "iphone", "size": "60x60", "scale": "2x"},
        {"filename": "b.png", "idiom": "iphone", "size": "60x60", "scale": "3x"},
        {"filename": "c.png", "idiom": "ipad", "size": "83.5x83.5", "scale": "2x"},
        {"filename": "d.png", "size": "29x29", "scale": "1x"},
        {"filename": "e.png", "idiom": "iphone", "size": "40x40", "scale": "2x", "unassigned": true},
        {"idiom": "iphone", "size": "20x20", "scale": "2x"})", R"("properties": {"pre-rendered": true}, )");

    // A destination is the set name, the size, the scale unless it is 1x, and ~ipad for the iPad.
    // So c.png becomes AppIcon83.5x83.5@2x~ipad.png, while d.png, at 1x and without an idiom,
    // becomes AppIcon29x29.png.
    EXPECT_EQ((std::vector<std::string>{
                  "/out/AppIcon60x60@2x.png",
                  "/out/AppIcon60x60@3x.png",
                  "/out/AppIcon83.5x83.5@2x~ipad.png",
                  "/out/AppIcon29x29.png",
              }),
        compiled->destinations());
    EXPECT_EQ(compiled->destinations(), compiled->output.outputs());
    EXPECT_EQ("/A.xcassets/AppIcon.appiconset/a.png", compiled->output.copies()[0].first);

    plist::Dictionary const *pad = compiled->output.additionalInfo()->value<plist::Dictionary>("CFBundleIcons~ipad");
    ASSERT_NE(nullptr, pad);
    plist::Dictionary const *primary = pad->value<plist::Dictionary>("CFBundlePrimaryIcon");
    ASSERT_NE(nullptr, primary);
    // The plist entry is the name without scale, idiom suffix or extension, and the ~ipad part
    // moves to the outer key instead.
    EXPECT_EQ("AppIcon83.5x83.5", primary->value<plist::Array>("CFBundleIconFiles")->value<plist::String>(0)->value());
    EXPECT_TRUE(primary->value<plist::Boolean>("UIPrerenderedIcon")->value());

    /* "iphone" and the idiom-less icon share the key; either group may be the one kept. */
    plist::Dictionary const *phone = compiled->output.additionalInfo()->value<plist::Dictionary>("CFBundleIcons");
    ASSERT_NE(nullptr, phone);
    plist::Array const *files = phone->value<plist::Dictionary>("CFBundlePrimaryIcon")->value<plist::Array>("CFBundleIconFiles");
    ASSERT_NE(nullptr, files);
    std::string first(files->value<plist::String>(0)->value());
    // a.png and b.png differ only in scale and share the entry AppIcon60x60, so that group counts
    // 1. The idiom-less group holds AppIcon29x29, also one entry. The groups replace each other
    // rather than merge, so a count of 2 would be wrong.
    EXPECT_TRUE((files->count() == 1 && (first == "AppIcon60x60" || first == "AppIcon29x29"))) << first;

    std::unique_ptr<plist::Array> warnings = compiled->result.documentArray(Result::Severity::Warning);
    ASSERT_NE(nullptr, warnings);
    ASSERT_EQ(2u, warnings->count());
    EXPECT_EQ("an icon in \"AppIcon\" is unassigned", warnings->value<plist::Dictionary>(0)->value<plist::String>("message")->value());
    EXPECT_EQ("Ambiguous Content", warnings->value<plist::Dictionary>(0)->value<plist::String>("type")->value());
}

TEST(LaunchImage, NamesSizesAndEntries)
{
    struct Case {
        char const *image;
        std::string destination;
        std::string name;
        std::string orientation;
        std::string size;
    };
    // The version loses its dots and is padded to three digits: 7.0 gives 700 and 9.1.2 gives 912.
    // Landscape adds -Landscape, except in the 667h row, and portrait adds nothing. Subtype
    // retina4 is written as 568h. Sizes are given in portrait order even for landscape, as in
    // {414, 736}. The extent to-status-bar takes 20 off the first or second number: an iPhone in
    // portrait goes from 480 to 460 in height, an iPad in landscape from 768 to 748.
    Case const cases[] = {
        {R"({"filename": "l.png", "idiom": "iphone", "subtype": "retina4", "scale": "2x", "orientation": "portrait", "extent": "full-screen", "minimum-system-version": "7.0"})",
            "/out/LaunchImage-700-568h@2x.png", "LaunchImage-700-568h", "Portrait", "{320, 568}"},
        {R"({"filename": "l.png", "idiom": "iphone", "orientation": "portrait", "extent": "to-status-bar", "minimum-system-version": "7.0"})",
            "/out/LaunchImage-700.png", "LaunchImage-700", "Portrait", "{320, 460}"},
        {R"({"filename": "l.png", "idiom": "ipad", "orientation": "landscape", "extent": "to-status-bar", "minimum-system-version": "7.0"})",
            "/out/LaunchImage-700-Landscape~ipad.png", "LaunchImage-700-Landscape", "Landscape", "{748, 1024}"},
        {R"({"filename": "l.png", "idiom": "iphone", "subtype": "736h", "orientation": "landscape", "scale": "3x", "minimum-system-version": "8.0"})",
            "/out/LaunchImage-800-Landscape-736h@3x.png", "LaunchImage-800-Landscape-736h", "Landscape", "{414, 736}"},
        {R"({"filename": "l.png", "idiom": "iphone", "subtype": "667h", "orientation": "landscape", "scale": "2x", "minimum-system-version": "9.1.2"})",
            "/out/LaunchImage-912-667h@2x.png", "LaunchImage-912-667h", "Landscape", "{375, 667}"},
        {R"({"filename": "l.png", "idiom": "tv", "minimum-system-version": "9.0"})",
            "/out/LaunchImage-900~tv.png", "LaunchImage-900", "<none>", "{1920, 1080}"},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.image);
        // Each case gets a new Output and Result, so the single copy and single entry expected
        // below come from this image alone.
        std::unique_ptr<Compiled> compiled = CompileLaunch(c.image);
        EXPECT_EQ(std::vector<std::string>{c.destination}, compiled->destinations());
        plist::Array const *entries = compiled->output.additionalInfo()->value<plist::Array>("UILaunchImages");
        ASSERT_NE(nullptr, entries);
        ASSERT_EQ(1u, entries->count());
        plist::Dictionary const *entry = entries->value<plist::Dictionary>(0);
        EXPECT_EQ(c.name, entry->value<plist::String>("UILaunchImageName")->value());
        plist::String const *orientation = entry->value<plist::String>("UILaunchImageOrientation");
        EXPECT_EQ(c.orientation, orientation != nullptr ? orientation->value() : "<none>");
        EXPECT_EQ(c.size, entry->value<plist::String>("UILaunchImageSize")->value());
        // An image described in the UILaunchImages array must not also set the single-name key
        // that LegacyAndInvalidImages expects.
        EXPECT_EQ(nullptr, compiled->output.additionalInfo()->value("UILaunchImageName"));
        EXPECT_TRUE(compiled->result.success());
    }
}

TEST(LaunchImage, LegacyAndInvalidImages)
{
    // The images cover, in order, a version below 7.0, no version, an unsupported idiom, a subtype
    // that does not fit its idiom, and no file. The first two are copied, the next two give one
    // error each, and the last gives the warning.
    std::unique_ptr<Compiled> compiled = CompileLaunch(R"(
        {"filename": "a.png", "idiom": "iphone", "minimum-system-version": "6.1"},
        {"filename": "b.png", "idiom": "iphone", "scale": "2x"},
        {"filename": "c.png", "idiom": "watch"},
        {"filename": "d.png", "idiom": "ipad", "subtype": "retina4"},
        {"idiom": "iphone"})");

    EXPECT_EQ((std::vector<std::string>{"/out/LaunchImage-610.png", "/out/LaunchImage@2x.png"}), compiled->destinations());
    // Neither valid image gets an array entry. They share one UILaunchImageName, which is the
    // plain set name without the 610 of the first file.
    EXPECT_EQ(nullptr, compiled->output.additionalInfo()->value("UILaunchImages"));
    plist::String const *name = compiled->output.additionalInfo()->value<plist::String>("UILaunchImageName");
    ASSERT_NE(nullptr, name);
    EXPECT_EQ("LaunchImage", name->value());

    EXPECT_FALSE(compiled->result.success());
    // The path appears twice because the set is reported both as the catalog and as the affected
    // item. Each message ends in its own newline, so equal messages are repeated, not merged.
    EXPECT_EQ(ext::make_optional(std::string(
                  "/A.xcassets/LaunchImage.launchimage:/A.xcassets/LaunchImage.launchimage: error: a launch image in \"LaunchImage\" has an invalid idiom and/or subtype\n"
                  "/A.xcassets/LaunchImage.launchimage:/A.xcassets/LaunchImage.launchimage: error: a launch image in \"LaunchImage\" has an invalid idiom and/or subtype\n")),
        compiled->result.documentText(Result::Severity::Error));
    EXPECT_EQ(ext::make_optional(std::string(
                  "/A.xcassets/LaunchImage.launchimage:/A.xcassets/LaunchImage.launchimage: warning: a launch image in \"LaunchImage\" is unassigned\n")),
        compiled->result.documentText(Result::Severity::Warning));
}

TEST(AppIconSet, SecondMatchingSetAddsToTheSameState)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/A.xcassets/Contents.json", "{}");
    filesystem.addFile("/A.xcassets/AppIcon.appiconset/Contents.json", R"({"images": [{"filename": "a.png", "idiom": "iphone", "size": "60x60", "scale": "2x"}]})");
    filesystem.addFile("/B.xcassets/Contents.json", "{}");
    filesystem.addFile("/B.xcassets/AppIcon.appiconset/Contents.json", R"({"images": [{"filename": "b.png", "idiom": "iphone", "size": "40x40", "scale": "2x"}]})");
    // Both catalogs must outlive the loop below, which takes raw set pointers from them.
    auto first = xcassets::Asset::Catalog::Load(&filesystem, "/A.xcassets");
    auto second = xcassets::Asset::Catalog::Load(&filesystem, "/B.xcassets");
    ASSERT_TRUE(first != nullptr && second != nullptr);

    Output output("/out", Output::Format::Folder, std::string("AppIcon"), ext::nullopt, {});
    Result result;
    // The order matters: the set compiled last decides which icon files remain in the plist.
    for (auto const *catalog : {first.get(), second.get()}) {
        auto set = static_cast<xcassets::Asset::AppIconSet const *>(catalog->child("AppIcon.appiconset", AssetType::AppIconSet));
        ASSERT_NE(nullptr, set);
        acdriver::Compile::AppIconSet::Compile(set, &output, &result);
    }

    // Copies accumulate over the two sets, whereas CFBundleIcons is replaced. Both PNG files are
    // recorded, but only AppIcon40x40 from the second catalog is listed, and AppIcon60x60 is gone.
    ASSERT_EQ(2u, output.copies().size());
    EXPECT_EQ("/B.xcassets/AppIcon.appiconset/b.png", output.copies()[1].first);
    EXPECT_EQ(1u, output.additionalInfo()->count());
    plist::Array const *files = output.additionalInfo()->value<plist::Dictionary>("CFBundleIcons")->value<plist::Dictionary>("CFBundlePrimaryIcon")->value<plist::Array>("CFBundleIconFiles");
    ASSERT_EQ(1u, files->count());
    EXPECT_EQ("AppIcon40x40", files->value<plist::String>(0)->value());
}
