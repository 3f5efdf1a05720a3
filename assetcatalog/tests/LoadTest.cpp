/*
 * Loads whole asset catalogues and checks the resulting tree of names, kinds and paths along with
 * the exact text written to standard error. Most tests build folders in a memory filesystem, call
 * LoadCatalog and compare children through ChildNames or child(); one uses a real temporary
 * directory to cover links on disk. The link tests cover the limits that keep a load finite: no
 * link back to an ancestor, at most 256 levels and at most 100000 folders. The last two tests
 * cover icons, which are made from file names rather than from Contents.json.
 */
#include "LoadTestSupport.h"

#include <xcassets/Asset/DataSet.h>
#include <xcassets/Asset/Group.h>
#include <xcassets/Asset/IconSet.h>
#include <xcassets/Asset/ImageSet.h>

#include <libutil/DefaultFilesystem.h>
#include <libutil/MemoryFilesystem.h>
#include <testsupport/Paths.h>

#include <filesystem>

using xcassets::Asset::AssetType;
using xcassets::testing::LoadAs;
using xcassets::testing::LoadCatalog;

namespace {

// Returns the full names of the direct children, with any namespace in front, in the order the
// loader stored them. Tests compare the whole vector, so they check order and count as well as the
// names.
std::vector<std::string> ChildNames(xcassets::Asset::Asset const *asset)
{
    std::vector<std::string> names;
    for (auto const &child : asset->children()) {
        names.push_back(child->name().string());
    }
    return names;
}

}

TEST(AssetLoad, EmptyCatalogueFolderLoads)
{
    libutil::MemoryFilesystem fs;
    // The folder has no .xcassets extension, yet it loads as a catalogue: the kind comes from
    // calling the catalogue's own load, not from the name.
    fs.addDirectory("/App/Media");
    auto loaded = LoadCatalog(&fs, "/App/Media");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    EXPECT_EQ(AssetType::Catalog, loaded.asset->type());
    EXPECT_EQ("Media", loaded.asset->name().string());
    EXPECT_EQ("/App/Media", loaded.asset->path());
    EXPECT_TRUE(loaded.asset->children().empty());
    // Without a Contents.json there is no info to read, so the version is unset rather than zero.
    EXPECT_EQ(ext::nullopt, loaded.asset->version());
}

TEST(AssetLoad, PathThatIsNoFolderGivesNothingSilently)
{
    libutil::MemoryFilesystem fs;
    // A plain file stands where the catalogue folder should be. Its text would be acceptable
    // contents, so the refusal comes from its not being a folder.
    fs.addFile("/App/Assets.xcassets", "{}");
    EXPECT_EQ(nullptr, LoadCatalog(&fs, "/App/Assets.xcassets").asset);
    // The path is loaded a second time because the first result was a temporary that is gone by
    // now.
    EXPECT_EQ("", LoadCatalog(&fs, "/App/Assets.xcassets").err);
    EXPECT_EQ(nullptr, LoadCatalog(&fs, "/App/Missing.xcassets").asset);
}

TEST(AssetLoad, FolderExtensionPicksTheKindCaseSensitively)
{
    struct Case {
        std::string folder;
        AssetType type;
        std::string name;
    };
    // Names lose their extension even when it is unknown: Icons.foo becomes the group Icons.
    // Logo.ImageSet differs from Logo.imageset in case alone and falls back to a group, as does
    // the unlisted extension colorset.
    std::vector<Case> const cases = {
        { "A.appiconset", AssetType::AppIconSet, "A" },
        { "B.brandassets", AssetType::BrandAssets, "B" },
        { "C.xcassets", AssetType::Catalog, "C" },
        { "D.complicationset", AssetType::ComplicationSet, "D" },
        { "E.cubetextureset", AssetType::CubeTextureSet, "E" },
        { "F.dataset", AssetType::DataSet, "F" },
        { "G.gcdashboardimage", AssetType::GCDashboardImage, "G" },
        { "H.gcleaderboard", AssetType::GCLeaderboard, "H" },
        { "I.gcleaderboardset", AssetType::GCLeaderboardSet, "I" },
        { "Icons.foo", AssetType::Group, "Icons" },
        { "Plain", AssetType::Group, "Plain" },
        { "J.iconset", AssetType::IconSet, "J" },
        { "Logo.imageset", AssetType::ImageSet, "Logo" },
        { "Logo.ImageSet", AssetType::Group, "Logo" },
        { "K.imagestack", AssetType::ImageStack, "K" },
        { "L.imagestacklayer", AssetType::ImageStackLayer, "L" },
        { "M.launchimage", AssetType::LaunchImage, "M" },
        { "N.mipmapset", AssetType::MipmapSet, "N" },
        { "O.spriteatlas", AssetType::SpriteAtlas, "O" },
        { "P.sticker", AssetType::Sticker, "P" },
        { "Q.stickerpack", AssetType::StickerPack, "Q" },
        { "R.stickersequence", AssetType::StickerSequence, "R" },
        { "S.xcstickers", AssetType::Stickers, "S" },
        { "T.stickersiconset", AssetType::StickersIconSet, "T" },
        { "U.textureset", AssetType::TextureSet, "U" },
        { "V.colorset", AssetType::Group, "V" },
    };
    libutil::MemoryFilesystem fs;
    for (Case const &c : cases) {
        // Kinds that need a Contents.json would be dropped without one, so each folder gets an
        // empty dictionary.
        fs.addFile("/Assets.xcassets/" + c.folder + "/Contents.json", "{}");
    }
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    /* The icon set offers its Contents.json to the icon parser too. */
    EXPECT_EQ("warning: icon is not png\n", loaded.err);
    for (Case const &c : cases) {
        SCOPED_TRACE(c.folder);
        // The lookup takes the folder name with its extension. Two assets here are both named
        // Logo, and only the folder name and type tell them apart.
        auto const *child = loaded.asset->child(c.folder, c.type);
        ASSERT_NE(nullptr, child);
        EXPECT_EQ(c.name, child->name().string());
        EXPECT_EQ("/Assets.xcassets/" + c.folder, child->path());
    }
    // Together with the lookups above, the equal count shows that no folder was dropped and
    // nothing extra was loaded.
    EXPECT_EQ(cases.size(), loaded.asset->children().size());
}

// Prefixes add up on the way down: Brand and Inner both provide a namespace, so Mark becomes
// Brand/Inner/Mark. Plain says false and its child stays Icon.
TEST(AssetLoad, NamespaceFoldersPutTheirNameInFrontOfTheirChildren)
{
    libutil::MemoryFilesystem fs;
    std::string const providesNamespace = R"({ "properties" : { "provides-namespace" : true } })";
    fs.addFile("/Assets.xcassets/Brand/Contents.json", providesNamespace);
    fs.addFile("/Assets.xcassets/Brand/Logo.imageset/Contents.json", "{}");
    fs.addFile("/Assets.xcassets/Brand/Inner/Contents.json", providesNamespace);
    fs.addFile("/Assets.xcassets/Brand/Inner/Mark.imageset/Contents.json", "{}");
    fs.addFile("/Assets.xcassets/Plain/Contents.json", R"({ "properties" : { "provides-namespace" : false } })");
    fs.addFile("/Assets.xcassets/Plain/Icon.imageset/Contents.json", "{}");
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);

    auto const *brand = dynamic_cast<xcassets::Asset::Group const *>(loaded.asset->child("Brand", AssetType::Group));
    ASSERT_NE(nullptr, brand);
    EXPECT_EQ(true, brand->providesNamespace());
    // Logo was added before Inner but comes after it here, so the children do not follow the order
    // of insertion.
    EXPECT_EQ((std::vector<std::string> { "Brand/Inner", "Brand/Logo" }), ChildNames(brand));
    EXPECT_EQ((std::vector<std::string> { "Brand/Inner/Mark" }), ChildNames(brand->child("Inner", AssetType::Group)));
    EXPECT_EQ((std::vector<std::string> { "Icon" }), ChildNames(loaded.asset->child("Plain", AssetType::Group)));
}

TEST(AssetLoad, NamespaceFlagMustBeABoolean)
{
    libutil::MemoryFilesystem fs;
    // The value is the string "true", not the JSON boolean. It is not coerced.
    fs.addFile("/Assets.xcassets/Brand/Contents.json", R"({ "properties" : { "provides-namespace" : "true" } })");
    fs.addFile("/Assets.xcassets/Brand/Logo.imageset/Contents.json", "{}");
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("warning: Properties key provides-namespace was type string; expected boolean\n", loaded.err);
    auto const *brand = dynamic_cast<xcassets::Asset::Group const *>(loaded.asset->child("Brand", AssetType::Group));
    ASSERT_NE(nullptr, brand);
    // The flag stays unset, which is distinct from an explicit false, and the child below gets no
    // prefix.
    EXPECT_EQ(ext::nullopt, brand->providesNamespace());
    EXPECT_EQ((std::vector<std::string> { "Logo" }), ChildNames(brand));
}

TEST(AssetLoad, CatalogueNamespaceAppliesThoughItsReaderReportsTheKey)
{
    libutil::MemoryFilesystem fs;
    // The info part is well formed, so the one warning expected below can come only from
    // properties.
    fs.addFile("/Assets.xcassets/Contents.json", R"({ "properties" : { "provides-namespace" : true }, "info" : { "version" : 1, "author" : "xcode" } })");
    fs.addFile("/Assets.xcassets/Logo.imageset/Contents.json", "{}");
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("warning: Catalog key \"properties\" was not read\n", loaded.err);
    // The prefix is the catalogue's name without its extension: Assets.xcassets gives Assets/Logo.
    EXPECT_EQ((std::vector<std::string> { "Assets/Logo" }), ChildNames(loaded.asset.get()));
    EXPECT_EQ(ext::optional<std::string>("xcode"), loaded.asset->author());
    EXPECT_EQ(ext::optional<int32_t>(1), loaded.asset->version());
}

TEST(AssetLoad, UnacceptableContentsDropTheFolderAndTheParentSaysSo)
{
    struct Case {
        std::string name;
        std::string contents;
        std::string warning;
    };
    // The first two rows are dictionaries with a version other than 1 and get a line naming it.
    // The other three yield no dictionary at all, and for them the parent's error is the only
    // output.
    std::vector<Case> const cases = {
        { "version 2", R"({ "info" : { "version" : 2 } })", "warning: unknown version: 2\n" },
        /* Only the low 32 bits of this number are 1; it is still not version 1. */
        { "version 2^32+1", R"({ "info" : { "version" : 4294967297 } })", "warning: unknown version: 4294967297\n" },
        { "array", "[ 1, 2 ]", "" },
        { "broken JSON", "{ \"info\" : ", "" },
        { "empty file", "", "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        libutil::MemoryFilesystem fs;
        fs.addFile("/Assets.xcassets/Bad/Contents.json", c.contents);
        // This image set would load on its own, but it goes with its refused parent and gets no
        // message of its own.
        fs.addFile("/Assets.xcassets/Bad/Inner.imageset/Contents.json", "{}");
        fs.addFile("/Assets.xcassets/Good.imageset/Contents.json", "{}");
        auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
        ASSERT_NE(nullptr, loaded.asset);
        // The reason is written first, while the folder is read; the parent adds its error after
        // the load has failed.
        EXPECT_EQ(c.warning + "error: failed to load asset: /Assets.xcassets/Bad\n", loaded.err);
        EXPECT_EQ((std::vector<std::string> { "Good" }), ChildNames(loaded.asset.get()));
    }
}

TEST(AssetLoad, InfoKeysOfTheWrongTypeAreReportedAndIgnored)
{
    libutil::MemoryFilesystem fs;
    // The version is the string "2". Since it is not read as a number, the catalogue is not
    // refused as version 2 would be.
    fs.addFile("/Assets.xcassets/Contents.json", R"({ "info" : { "version" : "2", "author" : 7, "extra" : 1 } })");
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    // Author is reported before version although the contents list version first, and keys that
    // were not read come last. The order of the lines is part of the check.
    EXPECT_EQ(
        "warning: Info key author was type integer; expected string\n"
        "warning: Info key version was type string; expected integer\n"
        "warning: Info key \"extra\" was not read\n",
        loaded.err);
    EXPECT_EQ(ext::nullopt, loaded.asset->version());
    EXPECT_EQ(ext::nullopt, loaded.asset->author());
}

TEST(AssetLoad, LinkedFolderTakesItsNameFromTheLinkAndItsKindFromTheTarget)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/Shared/x.dataset/Contents.json", R"({ "data" : [] })");
    // Link and target disagree on both name and extension, so each check below shows which of the
    // two was used.
    fs.addSymbolicLink("/Assets.xcassets/Logo.imageset", "/Shared/x.dataset");
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    // Silence shows that the contents were read as a data set; the kind was not taken from the
    // link's imageset extension.
    EXPECT_EQ("", loaded.err);
    ASSERT_EQ(1u, loaded.asset->children().size());
    auto const *data = dynamic_cast<xcassets::Asset::DataSet const *>(loaded.asset->children()[0].get());
    ASSERT_NE(nullptr, data);
    EXPECT_EQ("Logo", data->name().string());
    // The path is that of the resolved target, not of the link.
    EXPECT_EQ("/Shared/x.dataset", data->path());
    // Looking up a child by folder name uses the target's folder too: x.dataset finds the asset
    // although its name is Logo.
    EXPECT_EQ(data, loaded.asset->child("x.dataset", AssetType::DataSet));
}

// Up leads to the catalogue and Self to its own parent, Brand; both are being loaded when the link
// is met, so following either would not end. Again leads to a sibling branch and is followed.
TEST(AssetLoad, LinkBackToAFolderBeingLoadedIsRefused)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/Assets.xcassets/Logo.imageset/Contents.json", "{}");
    fs.addSymbolicLink("/Assets.xcassets/Brand/Up", "/Assets.xcassets");
    fs.addSymbolicLink("/Assets.xcassets/Brand/Self", "/Assets.xcassets/Brand");
    fs.addSymbolicLink("/Assets.xcassets/Brand/Again.imageset", "/Assets.xcassets/Logo.imageset");
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    // The errors name the links, not the folders they lead to. Self comes before Up although it
    // was added later.
    EXPECT_EQ(
        "error: failed to load asset: /Assets.xcassets/Brand/Self\n"
        "error: failed to load asset: /Assets.xcassets/Brand/Up\n",
        loaded.err);
    /* A link to a folder that is not an ancestor is no cycle and loads. */
    EXPECT_EQ((std::vector<std::string> { "Again" }), ChildNames(loaded.asset->child("Brand", AssetType::Group)));
}

// Reaching a folder a second time is allowed as long as it is not one of its own ancestors. Level
// is reached by two links and Logo by two links from each, so Logo is loaded four times in all.
TEST(AssetLoad, TwoLinksToOneFolderLoadItTwice)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/Shared/Logo.imageset/Contents.json", "{}");
    fs.addSymbolicLink("/Assets.xcassets/A", "/Shared/Level");
    fs.addSymbolicLink("/Assets.xcassets/B", "/Shared/Level");
    fs.addSymbolicLink("/Shared/Level/A", "/Shared/Logo.imageset");
    fs.addSymbolicLink("/Shared/Level/B", "/Shared/Logo.imageset");
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    // Stops here on a mismatch, so the loop below runs over exactly the two expected children.
    ASSERT_EQ((std::vector<std::string> { "A", "B" }), ChildNames(loaded.asset.get()));
    for (auto const &child : loaded.asset->children()) {
        // Both children report the same resolved path, although their names differ.
        EXPECT_EQ("/Shared/Level", child->path());
        EXPECT_EQ((std::vector<std::string> { "A", "B" }), ChildNames(child.get()));
    }
}

TEST(AssetLoad, ChainOfLinkedFoldersStopsAtABoundedDepth)
{
    /* Each folder links to the next: 10,000 levels, far past the bound. */
    libutil::MemoryFilesystem fs;
    size_t const length = 10000;
    fs.addDirectory("/Assets.xcassets");
    // The last folder exists but has no link, so the chain ends in a real folder.
    fs.addDirectory("/Chain/" + std::to_string(length));
    for (size_t i = 0; i < length; ++i) {
        std::string folder = i == 0 ? "/Assets.xcassets" : "/Chain/" + std::to_string(i);
        // Folder i links to folder i + 1: /Assets.xcassets/Next leads to /Chain/1, and
        // /Chain/1/Next to /Chain/2.
        fs.addSymbolicLink(folder + "/Next", "/Chain/" + std::to_string(i + 1));
    }
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    // The folder /Chain/n is n levels below the catalogue, so the link in /Chain/256 would open
    // level 257. One error is written there, and the levels above it are kept.
    EXPECT_EQ("error: asset folder nested more than 256 deep: /Chain/256/Next\n", loaded.err);

    size_t depth = 0;
    // Following the first child is enough, because each folder holds at most one link.
    for (xcassets::Asset::Asset const *asset = loaded.asset.get(); !asset->children().empty(); asset = asset->children()[0].get()) {
        ++depth;
    }
    EXPECT_EQ(256u, depth);
}

TEST(AssetLoad, LinksThatDoubleEveryLevelStopTheLoadPastABoundedWork)
{
    /* Each level links twice to the next: 2 to the 24th folders to load. */
    libutil::MemoryFilesystem fs;
    // With 24 levels the depth bound of 256 is not reached, and no link leads back to an ancestor,
    // so the bound on the total is what must stop this load. Levels 1 to 16 alone hold 2 + 4 + ...
    // + 65536 = 131070 folders, already more than 100000.
    size_t const levels = 24;
    fs.addDirectory("/Assets.xcassets");
    fs.addDirectory("/Levels/" + std::to_string(levels));
    for (size_t i = 0; i < levels; ++i) {
        std::string folder = i == 0 ? "/Assets.xcassets" : "/Levels/" + std::to_string(i);
        fs.addSymbolicLink(folder + "/A", "/Levels/" + std::to_string(i + 1));
        fs.addSymbolicLink(folder + "/B", "/Levels/" + std::to_string(i + 1));
    }
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    // Unlike the depth bound, which cuts off one branch, this one gives up the whole catalogue,
    // and it does so with a single error line.
    EXPECT_EQ(nullptr, loaded.asset);
    EXPECT_EQ("error: asset catalogue loads more than 100000 folders: /Assets.xcassets\n", loaded.err);
}

TEST(AssetLoad, LinkBackToAnAncestorOnDiskIsRefused)
{
    testsupport::TemporaryDirectory temporary;
    ASSERT_FALSE(temporary.path().empty());
    namespace fs = std::filesystem;
    fs::path root = fs::path(temporary.path()) / "Assets.xcassets";
    fs::create_directories(root / "Brand" / "Logo.imageset");
    // A relative link is resolved from the folder that holds it: up from Logo.imageset to Brand,
    // then from Brand to Assets.xcassets.
    fs::create_directory_symlink("../..", root / "Brand" / "Logo.imageset" / "Loop");
    // The temporary directory may itself lie behind a link, and the loader reports resolved paths,
    // so the expected texts must be built from the resolved root.
    std::string resolvedRoot = fs::canonical(root).string();

    libutil::DefaultFilesystem filesystem;
    auto loaded = LoadCatalog(&filesystem, root.string());
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ(resolvedRoot, loaded.asset->path());
    /* The image set has no Contents.json, so it fails too, after its looping child. */
    EXPECT_EQ(
        "error: failed to load asset: " + resolvedRoot + "/Brand/Logo.imageset/Loop\n"
        "error: failed to load asset: " + resolvedRoot + "/Brand/Logo.imageset\n",
        loaded.err);
}

// Covers both forms of child(): by folder name and type, and by type alone. A miss gives null in
// either form.
TEST(AssetLoad, ChildLookups)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/Assets.xcassets/Logo.imageset/Contents.json", "{}");
    fs.addFile("/Assets.xcassets/Mark.imageset/Contents.json", "{}");
    fs.addFile("/Assets.xcassets/Data.dataset/Contents.json", "{}");
    auto loaded = LoadCatalog(&fs, "/Assets.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    auto const &catalog = *loaded.asset;

    auto const *logo = catalog.child("Logo.imageset", AssetType::ImageSet);
    ASSERT_NE(nullptr, logo);
    EXPECT_EQ("Logo", logo->name().string());
    // The asset's name without the extension does not match; the lookup wants the folder name.
    EXPECT_EQ(nullptr, catalog.child("Logo", AssetType::ImageSet));
    EXPECT_EQ(nullptr, catalog.child("Logo.imageset", AssetType::DataSet));
    // Two image sets are present, so the type alone does not pick one and the result is null. The
    // single data set below is found.
    EXPECT_EQ(nullptr, catalog.child(AssetType::ImageSet));
    EXPECT_EQ(catalog.child("Data.dataset", AssetType::DataSet), catalog.child(AssetType::DataSet));
    EXPECT_EQ(nullptr, catalog.child(AssetType::AppIconSet));
}

TEST(AssetLoad, IconSetTakesIconsFromFileNames)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/Assets.xcassets/App.iconset/Contents.json", "{}");
    // The images are empty files: size and scale are taken from the file name, and the picture
    // itself is not needed.
    fs.addFile("/Assets.xcassets/App.iconset/icon_16x16.png", "");
    fs.addFile("/Assets.xcassets/App.iconset/icon_16x16@2x.png", "");
    fs.addFile("/Assets.xcassets/App.iconset/icon_32x32.PNG", "");
    fs.addFile("/Assets.xcassets/App.iconset/notes.txt", "");
    auto loaded = LoadAs<xcassets::Asset::IconSet>(&fs, "/Assets.xcassets/App.iconset");
    ASSERT_NE(nullptr, loaded.asset);
    // One warning each for Contents.json, icon_32x32.PNG and notes.txt. The extension check is
    // case-sensitive, so the upper-case PNG is refused.
    EXPECT_EQ("warning: icon is not png\nwarning: icon is not png\nwarning: icon is not png\n", loaded.err);
    auto const &icons = loaded.asset->icons();
    ASSERT_EQ(2u, icons.size());
    EXPECT_EQ("/Assets.xcassets/App.iconset/icon_16x16.png", icons[0].path);
    EXPECT_EQ(16, icons[0].width);
    EXPECT_EQ(16, icons[0].height);
    // No @ suffix means no scale at all, rather than a scale of 1.
    EXPECT_FALSE(icons[0].scale.has_value());
    ASSERT_TRUE(icons[1].scale.has_value());
    EXPECT_EQ(2, icons[1].scale->value);
}

TEST(AssetLoad, IconFileNames)
{
    struct Case {
        std::string file;
        bool valid;
        double width;
        double height;
        std::string warning;
    };
    // The name is split into a width, a height and an optional scale after the @. An empty width,
    // as in icon_x16.png, leaves nothing after the message, which is why that warning ends in a
    // space. The scale must end in x, so @2 is refused. For refused names the width and height
    // columns are not compared.
    std::vector<Case> const cases = {
        { "icon_16.5x16.5.png", true, 16.5, 16.5, "" },
        { "icon_512x512@2x.png", true, 512, 512, "" },
        { "icon_16.png", false, 0, 0, "warning: malformed icon name\n" },
        { "logo_16x16.png", false, 0, 0, "warning: malformed icon name\n" },
        { "icon16x16.png", false, 0, 0, "warning: malformed icon name\n" },
        { "icon_x16.png", false, 0, 0, "warning: width not a number \n" },
        { "icon_16xa.png", false, 0, 0, "warning: height not a number a\n" },
        { "icon_16x16@2.png", false, 0, 0, "warning: scale not valid 2\n" },
        { "icon_16x16.jpg", false, 0, 0, "warning: icon is not png\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.file);
        testing::internal::CaptureStderr();
        auto icon = xcassets::Asset::IconSet::Icon::Parse("/A.iconset/" + c.file);
        // The captured text is taken before the ASSERT below, which would otherwise leave the
        // function with the capture still open.
        EXPECT_EQ(c.warning, testing::internal::GetCapturedStderr());
        ASSERT_EQ(c.valid, icon.has_value());
        if (icon) {
            EXPECT_EQ(c.width, icon->width);
            EXPECT_EQ(c.height, icon->height);
        }
    }
}
