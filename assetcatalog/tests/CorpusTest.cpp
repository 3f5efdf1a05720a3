/*
 * Loads real asset catalogues from a corpus folder and checks what the reader makes of them. The
 * first test flattens the loaded trees into text lines and compares them, in order, with a table
 * that was produced independently; that same table also tells it which catalogues to load. The
 * second test opens one catalogue and checks single attributes and the warnings for words the
 * tables do not know. The helpers turn an asset into its line: kind name, number of children and
 * number of records.
 */
#include "LoadTestSupport.h"

#include <xcassets/Asset/AppIconSet.h>
#include <xcassets/Asset/BrandAssets.h>
#include <xcassets/Asset/ComplicationSet.h>
#include <xcassets/Asset/DataSet.h>
#include <xcassets/Asset/ImageSet.h>
#include <xcassets/Asset/ImageStack.h>
#include <xcassets/Asset/LaunchImage.h>
#include <xcassets/Asset/StickerPack.h>
#include <xcassets/Asset/StickerSequence.h>
#include <xcassets/Asset/StickersIconSet.h>

#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <sstream>

namespace Asset = xcassets::Asset;

namespace {

/*
 * The expected trees come from assetcatalog/tests/corpus_listing.py, which
 * walks the corpus folders itself (os.scandir, Python's json) and shares no
 * code with the reader:
 *
 *     python3 assetcatalog/tests/corpus_listing.py ../shared/corpus/xcassets
 *
 * One line per loaded folder, parents before their children: the path
 * relative to the corpus folder, the kind, the number of loaded sub-folders,
 * and the number of records in the kind's list ("-" when unset or none).
 */
std::vector<std::string> const ExpectedTrees = {
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_iOS_Native/Images.xcassets|Catalog|2|-",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_iOS_Native/Images.xcassets/AppIcon.appiconset|AppIconSet|0|6",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_iOS_Native/Images.xcassets/LaunchImage.launchimage|LaunchImage|0|2",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_tvOS_Native/Assets.xcassets|Catalog|2|-",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_tvOS_Native/Assets.xcassets/App Icon & Top Shelf Image.brandassets|BrandAssets|2|4",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_tvOS_Native/Assets.xcassets/App Icon & Top Shelf Image.brandassets/App Icon - Large.imagestack|ImageStack|1|3",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_tvOS_Native/Assets.xcassets/App Icon & Top Shelf Image.brandassets/App Icon - Large.imagestack/Front.imagestacklayer|ImageStackLayer|1|-",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_tvOS_Native/Assets.xcassets/App Icon & Top Shelf Image.brandassets/App Icon - Large.imagestack/Front.imagestacklayer/Content.imageset|ImageSet|0|1",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_tvOS_Native/Assets.xcassets/App Icon & Top Shelf Image.brandassets/Top Shelf Image Wide.imageset|ImageSet|0|1",
        "CocoaPods-Xcodeproj/CommonBuildSettings/Project/Objc_tvOS_Native/Assets.xcassets/LaunchImage.launchimage|LaunchImage|0|1",
        "SwiftGen/XCAssets/Files.xcassets|Catalog|4|-",
        "SwiftGen/XCAssets/Files.xcassets/Data.dataset|DataSet|0|1",
        "SwiftGen/XCAssets/Files.xcassets/Empty|Group|0|-",
        "SwiftGen/XCAssets/Files.xcassets/Json|Group|1|-",
        "SwiftGen/XCAssets/Files.xcassets/Json/Data.dataset|DataSet|0|1",
        "SwiftGen/XCAssets/Files.xcassets/README.dataset|DataSet|0|1",
        "SwiftGen/XCAssets/Other.xcassets|Catalog|11|-",
        "SwiftGen/XCAssets/Other.xcassets/AppIcon (iOS).appiconset|AppIconSet|0|9",
        "SwiftGen/XCAssets/Other.xcassets/AppIcon (macOS).appiconset|AppIconSet|0|10",
        "SwiftGen/XCAssets/Other.xcassets/AppIcon (watchOS).appiconset|AppIconSet|0|12",
        "SwiftGen/XCAssets/Other.xcassets/Dashboard Image (Game Center).gcdashboardimage|GCDashboardImage|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Dashboard Image (Game Center).gcdashboardimage/Logo.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/LaunchImage (iOS).launchimage|LaunchImage|0|21",
        "SwiftGen/XCAssets/Other.xcassets/LaunchImage (tvOS).launchimage|LaunchImage|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard (Game Center).gcleaderboard|GCLeaderboard|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard (Game Center).gcleaderboard/Poster.imagestack|ImageStack|3|3",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard (Game Center).gcleaderboard/Poster.imagestack/Back.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard (Game Center).gcleaderboard/Poster.imagestack/Back.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard (Game Center).gcleaderboard/Poster.imagestack/Front.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard (Game Center).gcleaderboard/Poster.imagestack/Front.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard (Game Center).gcleaderboard/Poster.imagestack/Middle.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard (Game Center).gcleaderboard/Poster.imagestack/Middle.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard Set (Game Center).gcleaderboardset|GCLeaderboardSet|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard Set (Game Center).gcleaderboardset/Poster.imagestack|ImageStack|3|3",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard Set (Game Center).gcleaderboardset/Poster.imagestack/Back.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard Set (Game Center).gcleaderboardset/Poster.imagestack/Back.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard Set (Game Center).gcleaderboardset/Poster.imagestack/Front.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard Set (Game Center).gcleaderboardset/Poster.imagestack/Front.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard Set (Game Center).gcleaderboardset/Poster.imagestack/Middle.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Leaderboard Set (Game Center).gcleaderboardset/Poster.imagestack/Middle.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Sprites.spriteatlas|SpriteAtlas|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Sprites.spriteatlas/Sprite.imageset|ImageSet|0|3",
        "SwiftGen/XCAssets/Other.xcassets/Stack (tvOS).imagestack|ImageStack|3|3",
        "SwiftGen/XCAssets/Other.xcassets/Stack (tvOS).imagestack/Back.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Stack (tvOS).imagestack/Back.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Stack (tvOS).imagestack/Front.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Stack (tvOS).imagestack/Front.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Stack (tvOS).imagestack/Middle.imagestacklayer|ImageStackLayer|1|-",
        "SwiftGen/XCAssets/Other.xcassets/Stack (tvOS).imagestack/Middle.imagestacklayer/Content.imageset|ImageSet|0|2",
        "SwiftGen/XCAssets/Other.xcassets/Sticker Pack.stickerpack|StickerPack|2|2",
        "SwiftGen/XCAssets/Other.xcassets/Sticker Pack.stickerpack/Sticker Sequence.stickersequence|StickerSequence|0|1",
        "SwiftGen/XCAssets/Other.xcassets/Sticker Pack.stickerpack/Sticker.sticker|Sticker|0|-",
        "SwiftGen/XCAssets/Targets.xcassets|Catalog|2|-",
        "SwiftGen/XCAssets/Targets.xcassets/Bottles.arresourcegroup|Group|1|-",
        "SwiftGen/XCAssets/Targets.xcassets/Bottles.arresourcegroup/Sake Bottle.arobject|Group|0|-",
        "SwiftGen/XCAssets/Targets.xcassets/Paintings.arresourcegroup|Group|1|-",
        "SwiftGen/XCAssets/Targets.xcassets/Paintings.arresourcegroup/Mona Lisa.arreferenceimage|Group|0|-",
        "sample-backyard-birds/BackyardBirdsUI/Assets.xcassets|Catalog|3|-",
        "sample-backyard-birds/BackyardBirdsUI/Assets.xcassets/My Color.colorset|Group|0|-",
        "sample-backyard-birds/BackyardBirdsUI/Assets.xcassets/Sky|Group|1|-",
        "sample-backyard-birds/BackyardBirdsUI/Assets.xcassets/Sky/Midnight Top.colorset|Group|0|-",
        "sample-backyard-birds/BackyardBirdsUI/Assets.xcassets/fountain.symbolset|Group|0|-",
        "sample-food-truck/App/Assets.xcassets|Catalog|3|-",
        "sample-food-truck/App/Assets.xcassets/AccentColor.colorset|Group|0|-",
        "sample-food-truck/App/Assets.xcassets/AppIcon.appiconset|AppIconSet|0|11",
        "sample-food-truck/App/Assets.xcassets/Delivery Status BG 1.colorset|Group|0|-",
        "sample-food-truck/FoodTruckKit/Sources/Assets.xcassets|Catalog|2|-",
        "sample-food-truck/FoodTruckKit/Sources/Assets.xcassets/box|Group|1|-",
        "sample-food-truck/FoodTruckKit/Sources/Assets.xcassets/box/Composed.imageset|ImageSet|0|3",
        "sample-food-truck/FoodTruckKit/Sources/Assets.xcassets/donut|Group|2|-",
        "sample-food-truck/FoodTruckKit/Sources/Assets.xcassets/donut/donut.symbolset|Group|0|-",
        "sample-food-truck/FoodTruckKit/Sources/Assets.xcassets/donut/dough|Group|1|-",
        "sample-food-truck/FoodTruckKit/Sources/Assets.xcassets/donut/dough/blue-bg.colorset|Group|0|-",
        "tuist-XcodeProj/iOS/AppWithExtensions/MessagesExtension/Assets.xcassets|Catalog|1|-",
        "tuist-XcodeProj/iOS/AppWithExtensions/MessagesExtension/Assets.xcassets/iMessage App Icon.stickersiconset|StickersIconSet|0|13",
        "tuist-XcodeProj/iOS/AppWithExtensions/WatchApp Extension/Assets.xcassets|Catalog|1|-",
        "tuist-XcodeProj/iOS/AppWithExtensions/WatchApp Extension/Assets.xcassets/Complication.complicationset|ComplicationSet|1|8",
        "tuist-XcodeProj/iOS/AppWithExtensions/WatchApp Extension/Assets.xcassets/Complication.complicationset/Graphic Bezel.imageset|ImageSet|0|4",
};

// The enumerator's number is the index, so the names must stand in the order of `AssetType`, from
// "AppIconSet" at 0 to "TextureSet" at 22. There is no bounds check: a kind added to the
// enumeration needs its name at the same place here, or later kinds get the wrong name and the
// last one reads past the array.
char const *KindName(Asset::AssetType type)
{
    static char const *const names[] = {
        "AppIconSet", "BrandAssets", "Catalog", "ComplicationSet", "CubeTextureSet", "DataSet",
        "GCDashboardImage", "GCLeaderboard", "GCLeaderboardSet", "Group", "IconSet", "ImageSet",
        "ImageStack", "ImageStackLayer", "LaunchImage", "MipmapSet", "SpriteAtlas", "Sticker",
        "StickerPack", "StickerSequence", "Stickers", "StickersIconSet", "TextureSet",
    };
    return names[static_cast<int>(type)];
}

// Takes the kind's getter as a member pointer, so one body serves lists of different record types;
// `List` is deduced from the getter's return type. The downcast is unchecked, so `Kind` must be
// the asset's real class, which `ListCount` ensures by switching on `type()` first.
template<typename Kind, typename List>
std::string CountOf(Asset::Asset const *asset, List const &(Kind::*list)() const)
{
    auto const &records = (static_cast<Kind const *>(asset)->*list)();
    // An unset list prints "-", but a list that is present and empty prints "0", so the two cases
    // stay apart in the comparison.
    return records ? std::to_string(records->size()) : "-";
}

// Pairs a kind with the getter of its list. The case label and the class in the getter must name
// the same kind, because `CountOf` casts on the strength of this pairing.
std::string ListCount(Asset::Asset const *asset)
{
    switch (asset->type()) {
        case Asset::AssetType::AppIconSet: return CountOf(asset, &Asset::AppIconSet::images);
        case Asset::AssetType::BrandAssets: return CountOf(asset, &Asset::BrandAssets::assets);
        case Asset::AssetType::ComplicationSet: return CountOf(asset, &Asset::ComplicationSet::assets);
        case Asset::AssetType::DataSet: return CountOf(asset, &Asset::DataSet::data);
        case Asset::AssetType::ImageSet: return CountOf(asset, &Asset::ImageSet::images);
        case Asset::AssetType::ImageStack: return CountOf(asset, &Asset::ImageStack::layers);
        case Asset::AssetType::LaunchImage: return CountOf(asset, &Asset::LaunchImage::images);
        case Asset::AssetType::StickerPack: return CountOf(asset, &Asset::StickerPack::stickers);
        case Asset::AssetType::StickerSequence: return CountOf(asset, &Asset::StickerSequence::frames);
        case Asset::AssetType::StickersIconSet: return CountOf(asset, &Asset::StickersIconSet::images);
        // Kinds not named above print "-", as the table expects for groups, catalogues and single
        // stickers. A kind with a list needs its own case before its records can be counted.
        default: return "-";
    }
}

// Adds the line of `asset` and then, by recursion, those of its descendants, so a parent stands
// before its children as in the expected table. Lines are appended and never cleared, which lets
// one vector collect several catalogues.
void List(Asset::Asset const *asset, std::string const &root, std::vector<std::string> *lines)
{
    // Cuts by length alone: the root and one slash are dropped without being compared. With root
    // "/c/xcassets", 11 characters, the text is kept from index 12 on, so
    // "/c/xcassets/SwiftGen/XCAssets" becomes "SwiftGen/XCAssets". The path must therefore start
    // with exactly this root; one no longer than the root would make `substr` throw.
    std::string relative = asset->path().substr(root.size() + 1);
    lines->push_back(relative + "|" + KindName(asset->type()) + "|" + std::to_string(asset->children().size()) + "|" + ListCount(asset));
    // Children are taken in the order the asset holds them, with no sorting here. The table lists
    // siblings in byte order, "Sky" before "fountain.symbolset", so the comparison checks the
    // reader's order as well.
    for (auto const &child : asset->children()) {
        List(child.get(), root, lines);
    }
}

}

// Goes from table to disk and back: picks the catalogue paths out of the expected lines, loads
// those folders, lists what was loaded and compares the result with the full table.
TEST(Corpus, EveryCatalogueLoadsWithTheTreeItsFoldersHold)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem filesystem;
    // `List` removes this string from the asset paths by its length, so the same spelling has to
    // be used for loading and for listing.
    std::string root = filesystem.resolvePath(testsupport::CorpusDir() + "/xcassets");
    ASSERT_FALSE(root.empty());

    std::vector<std::string> catalogues;
    for (std::string const &line : ExpectedTrees) {
        // The path is everything before the first bar, which relies on no folder name in the table
        // containing one.
        std::string path = line.substr(0, line.find('|'));
        // The bars on both sides restrict the match to the kind field, so a folder that merely has
        // "Catalog" in its name is not picked.
        if (line.find("|Catalog|") != std::string::npos) {
            catalogues.push_back(path);
        }
    }
    // Guards the selection itself: if a catalogue line were lost or its kind misspelled, that
    // catalogue would not be loaded at all. The number has to change when a catalogue is added to
    // the table.
    ASSERT_EQ(10u, catalogues.size());

    std::vector<std::string> lines;
    // Loading in table order matters, since the collected lines are later compared position by
    // position.
    for (std::string const &catalogue : catalogues) {
        // Adds the catalogue's path to the message of a check that fails inside this loop body.
        SCOPED_TRACE(catalogue);
        auto loaded = xcassets::testing::LoadCatalog(&filesystem, root + "/" + catalogue);
        // A fatal check, because the asset is dereferenced below; a catalogue that fails to load
        // ends the whole test.
        ASSERT_NE(nullptr, loaded.asset);
        // Only errors count against a catalogue. Warnings are allowed, since the corpus holds
        // words that the tables do not know, and the captured text is printed on failure.
        EXPECT_EQ(std::string::npos, loaded.err.find("error: ")) << loaded.err;
        List(loaded.asset.get(), root, &lines);
    }
    // One comparison of the whole vectors, so a missing, extra or moved folder fails as surely as
    // a wrong kind or count.
    EXPECT_EQ(ExpectedTrees, lines);
}

// Checks fields inside the records, which the tree comparison sees only as counts: how many are
// set, and that unknown words cost a field but not its record.
TEST(Corpus, AttributesOfRealFiles)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem filesystem;
    // This root is only used to open files, never to shorten paths, so it is not resolved as in
    // the test above.
    std::string root = testsupport::CorpusDir() + "/xcassets";

    auto other = xcassets::testing::LoadCatalog(&filesystem, root + "/SwiftGen/XCAssets/Other.xcassets");
    ASSERT_NE(nullptr, other.asset);
    /* Counted in the JSON files with Python's json module. */
    auto const *launch = dynamic_cast<Asset::LaunchImage const *>(other.asset->child("LaunchImage (iOS).launchimage", Asset::AssetType::LaunchImage));
    // The cast gives null both when the child is missing and when it is of another class, so this
    // one check covers both.
    ASSERT_NE(nullptr, launch);
    size_t withVersion = 0;
    for (auto const &image : *launch->images()) {
        // A word missing from the idiom table would leave the field unset, so this shows that all
        // the idioms in this launch image are known.
        EXPECT_TRUE(image.idiom.has_value());
        // Counts presence, not value: the version text must have passed `SystemVersion::Parse`. 10
        // of the 21 records in the expected tree line have one.
        withVersion += image.minimumSystemVersion ? 1 : 0;
    }
    EXPECT_EQ(10u, withVersion);

    /* Newer watch words than the tables know ("watch-marketing", "40mm",
     * "44mm") are warned about and leave their fields unset. */
    auto const *watch = dynamic_cast<Asset::AppIconSet const *>(other.asset->child("AppIcon (watchOS).appiconset", Asset::AssetType::AppIconSet));
    ASSERT_NE(nullptr, watch);
    // The same 12 as in the expected tree: records with an unknown word are kept, not dropped.
    ASSERT_EQ(12u, watch->images()->size());
    size_t watchIdioms = 0;
    size_t subtypes = 0;
    for (auto const &image : *watch->images()) {
        // An idiom or subtype that cannot be read must not disturb the other fields of its record,
        // so size and scale are required of all 12.
        EXPECT_TRUE(image.size.has_value());
        EXPECT_TRUE(image.scale.has_value());
        // An unset optional compares unequal to any value, so the "watch-marketing" record adds 0
        // and the total is 12 - 1 = 11.
        watchIdioms += image.idiom == xcassets::Slot::Idiom::Watch ? 1 : 0;
        // Records without a subtype and those with an unknown one both add 0; only "38mm" and
        // "42mm" are in the table that reads physical sizes.
        subtypes += image.subtype ? 1 : 0;
    }
    EXPECT_EQ(11u, watchIdioms);
    EXPECT_EQ(6u, subtypes);
    // The closing newline makes sure that the reported word ends there, so a longer word with the
    // same beginning would not satisfy the search.
    EXPECT_NE(std::string::npos, other.err.find("warning: unknown idiom watch-marketing\n"));
    // The word comes from the physical size table, whose warning differs from the one for screen
    // widths, so this also shows which table was asked.
    EXPECT_NE(std::string::npos, other.err.find("warning: unknown watch physical size 44mm\n"));
}
