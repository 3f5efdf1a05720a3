/*
 * Runs each asset kind through the loader in a memory filesystem and checks how it treats a folder
 * without Contents.json, a sub-folder, and a JSON key it does not expect. The first two tests
 * share one constant table of policies and build a fresh catalogue per row; the third has its own
 * table of contents and messages. LoadCatalog returns the loaded tree together with the captured
 * standard error, and both are compared, since a kind can load and still warn. Texts are matched
 * whole, so an extra or missing warning fails the test too.
 */
#include "LoadTestSupport.h"

#include <libutil/MemoryFilesystem.h>

using xcassets::Asset::AssetType;
using xcassets::testing::LoadCatalog;

namespace {

// What is expected of one kind of folder. The two flags are independent: an iconset loads without
// contents but warns about children, while a stickerpack needs contents and takes children
// silently.
struct Policy {
    std::string extension;
    bool needsContents;
    bool warnsOnChildren;
};

// The last row, foo, is no known extension; such a folder loads as a plain group, so both its
// flags are false. A new kind needs a row here to be covered by the first two tests.
std::vector<Policy> const Policies = {
    { "appiconset", true, true },
    { "brandassets", true, false },
    { "complicationset", true, false },
    { "cubetextureset", false, false },
    { "dataset", true, true },
    { "gcdashboardimage", false, false },
    { "gcleaderboard", false, false },
    { "gcleaderboardset", false, false },
    { "iconset", false, true },
    { "imageset", true, true },
    { "imagestack", true, false },
    { "imagestacklayer", true, false },
    { "launchimage", true, true },
    { "mipmapset", true, true },
    { "spriteatlas", false, false },
    { "sticker", true, true },
    { "stickerpack", true, false },
    { "stickersequence", true, true },
    { "stickersiconset", true, true },
    { "textureset", false, false },
    { "foo", false, false },
};

}

TEST(KindPolicy, FolderWithoutContentsLoadsOnlyForKindsThatDoNotNeedThem)
{
    for (Policy const &policy : Policies) {
        SCOPED_TRACE(policy.extension);
        libutil::MemoryFilesystem fs;
        // Just the folder is made, so the loader finds no Contents.json in it.
        fs.addDirectory("/Assets.xcassets/X." + policy.extension);
        auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
        ASSERT_NE(nullptr, loaded.asset);
        if (policy.needsContents) {
            // The failure costs the parent one child and one error line, not its own load: the
            // catalogue above it is still non-null.
            EXPECT_EQ("error: failed to load asset: /Assets.xcassets/X." + policy.extension + "\n", loaded.err);
            EXPECT_TRUE(loaded.asset->children().empty());
        } else {
            EXPECT_EQ("", loaded.err);
            EXPECT_EQ(1u, loaded.asset->children().size());
        }
    }
}

TEST(KindPolicy, SubFoldersStayChildrenAndSomeKindsWarn)
{
    for (Policy const &policy : Policies) {
        SCOPED_TRACE(policy.extension);
        libutil::MemoryFilesystem fs;
        std::string folder = "/Assets.xcassets/X." + policy.extension;
        fs.addFile(folder + "/Contents.json", "{}");
        // The inner image set has contents of its own; without them it would fail by the rule of
        // the first test and add an error line.
        fs.addFile(folder + "/Inner.imageset/Contents.json", "{}");
        auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
        ASSERT_NE(nullptr, loaded.asset);
        // The line about children comes before the icon lines, and the comparison depends on that
        // order.
        std::string expected = policy.warnsOnChildren ? "warning: unexpected child assets\n" : "";
        if (policy.extension == "iconset") {
            /* Every entry is offered to the icon parser: Contents.json and the sub-folder. */
            expected += "warning: icon is not png\nwarning: icon is not png\n";
        }
        EXPECT_EQ(expected, loaded.err);
        ASSERT_EQ(1u, loaded.asset->children().size());
        auto const &asset = loaded.asset->children()[0];
        ASSERT_EQ(1u, asset->children().size());
        EXPECT_EQ(AssetType::ImageSet, asset->children()[0]->type());
    }
}

TEST(KindPolicy, KeysInTheWrongPlaceAreReportedByTheLevelThatHoldsThem)
{
    struct Case {
        std::string folder;
        std::string contents;
        std::string err;
    };
    // Each row holds one stray or mistyped key and the single line it causes. For appiconset,
    // pre-rendered at the top level is reported, but inside properties it is read and only x is
    // left over. A mistyped key is reported with the type that was found.
    std::vector<Case> const cases = {
        { "I.imageset", R"({ "template-rendering-intent" : "template" })", "warning: ImageSet key \"template-rendering-intent\" was not read\n" },
        { "A.appiconset", R"({ "pre-rendered" : true })", "warning: AppIconSet key \"pre-rendered\" was not read\n" },
        { "A.appiconset", R"({ "properties" : { "pre-rendered" : true, "x" : 1 } })", "warning: AppIconSet key \"x\" was not read\n" },
        { "L.launchimage", R"({ "properties" : {} })", "warning: LaunchImage key \"properties\" was not read\n" },
        { "B.brandassets", R"({ "properties" : {} })", "warning: BrandAssets key \"properties\" was not read\n" },
        { "C.complicationset", R"({ "assets" : {} })", "warning: ComplicationSet key assets was type dictionary; expected array\n" },
        { "G.gcleaderboardset", R"({ "identifier" : "board" })", "warning: GCLeaderboardSet key \"identifier\" was not read\n" },
        { "G.gcdashboardimage", R"({ "properties" : { "content-reference" : "Logo" } })", "warning: Properties key content-reference was type string; expected dictionary\n" },
        { "M.mipmapset", R"({ "level-mode" : "all" })", "warning: MipmapSet key \"level-mode\" was not read\n" },
        { "S.spriteatlas", R"({ "compression-type" : "lossless" })", "warning: SpriteAtlas key \"compression-type\" was not read\n" },
        { "S.sticker", R"({ "filename" : "a.png" })", "warning: Sticker key \"filename\" was not read\n" },
        { "T.textureset", R"({ "textures" : [ { "cube-face" : "x+" } ] })", "warning: TextureSetTexture key \"cube-face\" was not read\n" },
        { "D.dataset", R"({ "data" : [ { "universal-type-identifier" : 1 } ] })", "warning: DataSetData key universal-type-identifier was type integer; expected string\n" },
        { "K.imagestack", R"({ "layers" : [ { "file" : "a" } ] })", "warning: ImageStackLayer key \"file\" was not read\n" },
        { "Q.stickerpack", R"({ "stickers" : [ { "filename" : 2 } ] })", "warning: StickerPackSticker key filename was type integer; expected string\n" },
        { "R.stickersequence", R"({ "properties" : { "duration" : "soon" } })", "warning: Properties key duration was type string; could not coerce to real\n" },
        { "R.stickersequence", R"({ "frames" : [ { "filename" : "a.png", "delay" : 1 } ] })", "warning: StickerSequenceFrame key \"delay\" was not read\n" },
        { "T.stickersiconset", R"({ "images" : [ { "platform" : "ios", "role" : "x" } ] })", "warning: StickersIconSetImage key \"role\" was not read\n" },
        { "C.xcassets", R"({ "images" : [] })", "warning: Catalog key \"images\" was not read\n" },
        { "G", R"({ "info" : { "version" : 1 }, "other" : 1 })", "warning: Group key \"other\" was not read\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.folder + " " + c.contents);
        libutil::MemoryFilesystem fs;
        fs.addFile("/Assets.xcassets/" + c.folder + "/Contents.json", c.contents);
        auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
        ASSERT_NE(nullptr, loaded.asset);
        EXPECT_EQ(c.err, loaded.err);
        // A bad key costs a warning only; the asset itself still becomes a child.
        EXPECT_EQ(1u, loaded.asset->children().size());
    }
}
