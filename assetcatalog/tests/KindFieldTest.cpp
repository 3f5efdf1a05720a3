/*
 * Loads sample folders of many asset kinds and checks the parsed fields together with the exact
 * warning text. Tests of a single folder go through LoadKind, which builds a one-file catalog in
 * memory and loads it as T. The sprite atlas and sticker tests need nested folders, so they fill
 * their own filesystem, load from the root and walk down with child(). Good and bad entries are
 * often mixed in one sample, which shows that a rejected word leaves one field unset without
 * costing the entry or its neighbours.
 */
#include "LoadTestSupport.h"

#include <xcassets/Asset/AppIconSet.h>
#include <xcassets/Asset/BrandAssets.h>
#include <xcassets/Asset/ComplicationSet.h>
#include <xcassets/Asset/CubeTextureSet.h>
#include <xcassets/Asset/DataSet.h>
#include <xcassets/Asset/GCLeaderboardSet.h>
#include <xcassets/Asset/ImageStack.h>
#include <xcassets/Asset/LaunchImage.h>
#include <xcassets/Asset/MipmapSet.h>
#include <xcassets/Asset/SpriteAtlas.h>
#include <xcassets/Asset/Sticker.h>
#include <xcassets/Asset/StickerPack.h>
#include <xcassets/Asset/StickerSequence.h>
#include <xcassets/Asset/Stickers.h>
#include <xcassets/Asset/StickersIconSet.h>
#include <xcassets/Asset/TextureSet.h>

#include <libutil/MemoryFilesystem.h>

namespace Asset = xcassets::Asset;
namespace Slot = xcassets::Slot;

namespace {

/// Loads the folder `name` (its extension picks the kind) holding `contents`.
template<typename T>
xcassets::testing::Loaded<T> LoadKind(std::string const &name, std::string const &contents)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/A.xcassets/" + name + "/Contents.json", contents);
    // T has to agree with the extension in name, such as Asset::DataSet with "D.dataset", because
    // the folder name is what selects the kind being loaded.
    return xcassets::testing::LoadAs<T>(&fs, "/A.xcassets/" + name);
}

}

TEST(AppIconSet, ImagesPropertiesAndWatchWords)
{
    // Of the four array elements, "stray" is dropped without a warning. The remaining three close
    // up, so the watch entry is images[1] and the "retina4" entry is images[2].
    auto loaded = LoadKind<Asset::AppIconSet>("AppIcon.appiconset", R"({
        "properties" : { "pre-rendered" : true },
        "images" : [
            { "size" : "29x29", "scale" : "2x", "idiom" : "iphone", "filename" : "i.png" },
            "stray",
            { "subtype" : "38mm", "role" : "longLook", "unassigned" : "no", "matching-style" : "fully-qualified-name" },
            { "subtype" : "retina4" } ] })");
    ASSERT_NE(nullptr, loaded.asset);
    // The two lines come from different images, in array order. A string is not converted to a
    // boolean, so "no" is a type error and leaves unassigned unset instead of false.
    EXPECT_EQ(
        "warning: AppIconSetImage key unassigned was type string; expected boolean\n"
        "warning: unknown watch physical size retina4\n",
        loaded.err);
    EXPECT_EQ(true, loaded.asset->preRendered());
    auto const &images = *loaded.asset->images();
    ASSERT_EQ(3u, images.size());
    // "29x29" is split at the x into two numbers, and "2x" gives the scale 2.
    EXPECT_EQ(29, images[0].size->width);
    EXPECT_EQ(29, images[0].size->height);
    EXPECT_EQ(2, images[0].scale->value);
    EXPECT_EQ(Slot::Idiom::Phone, images[0].idiom);
    // In an app icon the subtype key takes watch sizes: "38mm" is Small here and "retina4" is
    // unknown. Launch images read the same key as a device subtype, with the opposite outcome for
    // these two words.
    EXPECT_EQ(Slot::WatchSubtype::Small, images[1].subtype);
    EXPECT_EQ(Slot::WatchIconRole::LongLook, images[1].role);
    EXPECT_FALSE(images[1].unassigned.has_value());
    EXPECT_EQ(xcassets::MatchingStyle::FullyQualifiedName, images[1].matchingStyle);
    EXPECT_FALSE(images[2].subtype.has_value());
}

TEST(LaunchImage, ImagesWithVersionsAndDeviceSubtypes)
{
    auto loaded = LoadKind<Asset::LaunchImage>("Launch.launchimage", R"({ "images" : [
        { "orientation" : "portrait", "idiom" : "iphone", "extent" : "full-screen", "minimum-system-version" : "7.0", "subtype" : "retina4", "scale" : "2x", "filename" : "l.png" },
        { "extent" : "full", "minimum-system-version" : "7", "subtype" : "38mm" } ] })");
    ASSERT_NE(nullptr, loaded.asset);
    // The second image writes extent, version and subtype in that order, but the warnings come out
    // in reverse. The sequence follows the loader's own order of lookups, so rearranging those
    // lookups changes this text.
    EXPECT_EQ(
        "warning: unknown device subtype '38mm'\n"
        "warning: system version not valid 7\n"
        "warning: unknown extent 'full'\n",
        loaded.err);
    auto const &images = *loaded.asset->images();
    ASSERT_EQ(2u, images.size());
    EXPECT_EQ(Slot::Orientation::Portrait, images[0].orientation);
    EXPECT_EQ(Slot::LaunchImageExtent::FullScreen, images[0].extent);
    EXPECT_EQ(Slot::DeviceSubtype::Retina4, images[0].subtype);
    // The version is stored parsed, so it is turned back into text to compare. "7.0" survives the
    // round trip, whereas "7", with no minor part, is rejected as not valid.
    EXPECT_EQ("7.0", Slot::SystemVersion::String(*images[0].minimumSystemVersion));
    EXPECT_EQ(ext::optional<std::string>("l.png"), images[0].filename);
    EXPECT_FALSE(images[1].extent || images[1].minimumSystemVersion || images[1].subtype);
}

TEST(TextureSets, TexturesAndProperties)
{
    // The two pixel formats differ just in the case of "astc", and the second is refused, so words
    // are matched case-sensitively. The number among the tags is skipped without a warning.
    auto texture = LoadKind<Asset::TextureSet>("T.textureset", R"({
        "properties" : { "interpretation" : "data", "origin" : "bottom-left", "on-demand-resource-tags" : [ "a", 1, "b" ] },
        "textures" : [ { "pixel-format" : "astc-8x8-sRGB", "color-space" : "sRGB", "memory" : "4GB", "scale" : "1x" },
                       { "pixel-format" : "ASTC-8x8-sRGB" } ] })");
    ASSERT_NE(nullptr, texture.asset);
    EXPECT_EQ("warning: unknown texture pixel format ASTC-8x8-sRGB\n", texture.err);
    EXPECT_EQ(xcassets::TextureInterpretation::Data, texture.asset->interpretation());
    EXPECT_EQ(xcassets::TextureOrigin::BottomLeft, texture.asset->origin());
    EXPECT_EQ((std::vector<std::string> { "a", "b" }), texture.asset->onDemandResourceTags());
    // The texture with the unknown format still counts: it is appended with pixelFormat unset,
    // which keeps the indexes in step with the JSON.
    ASSERT_EQ(2u, texture.asset->textures()->size());
    EXPECT_EQ(xcassets::TexturePixelFormat::ASTC8x8SRGB, texture.asset->textures()->at(0).pixelFormat);
    EXPECT_EQ(Slot::MemoryRequirement::Memory4GB, texture.asset->textures()->at(0).memory);
    EXPECT_FALSE(texture.asset->textures()->at(1).pixelFormat.has_value());

    // Cube faces are case-sensitive too: "x+" is XPositive, while "X+" gives a warning and an
    // unset face.
    auto cube = LoadKind<Asset::CubeTextureSet>("C.cubetextureset", R"({ "textures" : [ { "cube-face" : "x+" }, { "cube-face" : "X+" } ] })");
    ASSERT_NE(nullptr, cube.asset);
    EXPECT_EQ("warning: unknown cube face X+\n", cube.err);
    EXPECT_EQ(xcassets::CubeFace::XPositive, cube.asset->textures()->at(0).cubeFace);
    EXPECT_FALSE(cube.asset->textures()->at(1).cubeFace.has_value());
}

TEST(MipmapSet, LevelsAndMode)
{
    // The samples sit on both sides of the upper limit: "mipmap-level-16" is accepted and
    // "mipmap-level-17" is not. Extending the range means changing this test as well.
    auto loaded = LoadKind<Asset::MipmapSet>("M.mipmapset", R"({
        "properties" : { "level-mode" : "fixed" },
        "levels" : [ { "mipmap-level" : "base", "filename" : "0.png" }, { "mipmap-level" : "mipmap-level-16" }, { "mipmap-level" : "mipmap-level-17" } ] })");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("warning: unknown mipmap level mipmap-level-17\n", loaded.err);
    EXPECT_EQ(xcassets::MipmapLevelMode::Fixed, loaded.asset->levelMode());
    auto const &levels = *loaded.asset->levels();
    ASSERT_EQ(3u, levels.size());
    EXPECT_EQ(xcassets::MipmapLevel::Base, levels[0].mipmapLevel);
    EXPECT_EQ(xcassets::MipmapLevel::Level16, levels[1].mipmapLevel);
    EXPECT_FALSE(levels[2].mipmapLevel.has_value());
}

TEST(ImageStack, LayersInOrderAndTags)
{
    // None of the named layer folders exists in the filesystem, yet no warning is expected: the
    // list is read as plain filenames and not checked against children. The repeated Front entry
    // is kept, so the list must not be deduplicated or sorted.
    auto loaded = LoadKind<Asset::ImageStack>("S.imagestack", R"({
        "properties" : { "on-demand-resource-tags" : [ "t" ] },
        "layers" : [ { "filename" : "Front.imagestacklayer" }, { "filename" : "Back.imagestacklayer" }, { "filename" : "Front.imagestacklayer" } ] })");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    auto const &layers = *loaded.asset->layers();
    ASSERT_EQ(3u, layers.size());
    EXPECT_EQ(ext::optional<std::string>("Back.imagestacklayer"), layers[1].filename);
    EXPECT_EQ(ext::optional<std::string>("Front.imagestacklayer"), layers[2].filename);
    EXPECT_EQ(std::vector<std::string> { "t" }, loaded.asset->onDemandResourceTags());
}

TEST(BrandAndComplicationAssets, RolesAreTheirOwn)
{
    // The role key has a separate word list for each kind, so a word has to be looked up in the
    // list of the asset being loaded. In "2320x720" the width comes first.
    auto brand = LoadKind<Asset::BrandAssets>("B.brandassets", R"({ "assets" : [ { "role" : "top-shelf-image-wide", "size" : "2320x720", "idiom" : "tv", "filename" : "w.imageset" } ] })");
    ASSERT_NE(nullptr, brand.asset);
    EXPECT_EQ("", brand.err);
    auto const &asset = brand.asset->assets()->at(0);
    EXPECT_EQ(xcassets::BrandAssetRole::TopShelfImageWide, asset.role);
    EXPECT_EQ(2320, asset.size->width);
    EXPECT_EQ(720, asset.size->height);
    EXPECT_EQ(Slot::Idiom::TV, asset.idiom);

    auto complication = LoadKind<Asset::ComplicationSet>("C.complicationset", R"({ "assets" : [ { "role" : "modular", "idiom" : "watch" }, { "role" : "primary-app-icon" } ] })");
    ASSERT_NE(nullptr, complication.asset);
    // The unknown role is reported with the name of the complication list, and its entry stays in
    // assets() with role unset.
    EXPECT_EQ("warning: unknown watch complication role primary-app-icon\n", complication.err);
    EXPECT_EQ(xcassets::WatchComplicationRole::Modular, complication.asset->assets()->at(0).role);
    EXPECT_FALSE(complication.asset->assets()->at(1).role.has_value());
}

TEST(GCLeaderboardSet, IdentifierAndReference)
{
    // The reference has no matching-style, and leaving it out is not an error. "Poster" contains
    // no slash, so string() returns it unchanged.
    auto loaded = LoadKind<Asset::GCLeaderboardSet>("L.gcleaderboardset", R"({ "properties" : { "identifier" : "com.example.board", "content-reference" : { "type" : "imagestack", "name" : "Poster" } } })");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);
    EXPECT_EQ(ext::optional<std::string>("com.example.board"), loaded.asset->identifier());
    EXPECT_EQ("Poster", loaded.asset->contentReference()->name->string());
}

TEST(DataSet, EntriesKeepTheirTypeIdentifier)
{
    // The type identifier is kept as free text, while memory must be a known word: "2GB" is
    // accepted, but "3GB" warns and leaves that entry's memory unset.
    auto loaded = LoadKind<Asset::DataSet>("D.dataset", R"({ "data" : [
        { "universal-type-identifier" : "public.json", "memory" : "2GB", "graphics-feature-set" : "metal2v1", "filename" : "d.json" },
        { "memory" : "3GB" } ] })");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("warning: unknown memory requirement 3GB\n", loaded.err);
    auto const &data = *loaded.asset->data();
    ASSERT_EQ(2u, data.size());
    EXPECT_EQ(ext::optional<std::string>("public.json"), data[0].universalTypeIdentifier);
    EXPECT_EQ(Slot::MemoryRequirement::Memory2GB, data[0].memory);
    EXPECT_EQ(Slot::GraphicsFeatureSet::Metal2v1, data[0].graphicsFeatureSet);
    EXPECT_FALSE(data[1].memory.has_value());
}

TEST(SpriteAtlas, PropertiesAndNamespace)
{
    libutil::MemoryFilesystem fs;
    fs.addFile("/A.xcassets/Sprites.spriteatlas/Contents.json", R"({ "properties" : { "compression-type" : "lossless", "provides-namespace" : true } })");
    fs.addFile("/A.xcassets/Sprites.spriteatlas/Ship.imageset/Contents.json", "{}");
    // Bare.spriteatlas gets no Contents.json of its own, just a child that has one. It must still
    // load as an atlas, without a warning and with its properties unset.
    fs.addDirectory("/A.xcassets/Bare.spriteatlas/Rock.imageset");
    fs.addFile("/A.xcassets/Bare.spriteatlas/Rock.imageset/Contents.json", "{}");
    // Loading starts at the catalog root so that both atlases are found as children of one tree,
    // and the names of their images are worked out from their parents.
    auto loaded = xcassets::testing::LoadCatalog(&fs, "/A.xcassets");
    ASSERT_NE(nullptr, loaded.asset);
    EXPECT_EQ("", loaded.err);

    // The cast gives null both when the child is missing and when it has another class, so the
    // single assertion below covers the two failures.
    auto const *atlas = dynamic_cast<Asset::SpriteAtlas const *>(loaded.asset->child("Sprites.spriteatlas", Asset::AssetType::SpriteAtlas));
    ASSERT_NE(nullptr, atlas);
    EXPECT_EQ(xcassets::Compression::Lossless, atlas->compressionType());
    EXPECT_EQ(true, atlas->providesNamespace());
    // With provides-namespace true, the atlas name without its extension is put before the child's
    // name: Ship.imageset inside Sprites.spriteatlas becomes "Sprites/Ship".
    EXPECT_EQ("Sprites/Ship", atlas->children().at(0)->name().string());

    auto const *bare = dynamic_cast<Asset::SpriteAtlas const *>(loaded.asset->child("Bare.spriteatlas", Asset::AssetType::SpriteAtlas));
    ASSERT_NE(nullptr, bare);
    // This checks presence, so an explicit false for the namespace would fail here. An unset
    // namespace acts like no namespace: the child below is plain "Rock", without "Bare/".
    EXPECT_FALSE(bare->compressionType() || bare->providesNamespace() || bare->onDemandResourceTags());
    EXPECT_EQ("Rock", bare->children().at(0)->name().string());
}

TEST(Stickers, PackStickerSequenceAndIcons)
{
    libutil::MemoryFilesystem fs;
    // Each filename listed here matches a folder added below, which is why stickers() and
    // children() can both be expected to hold three.
    fs.addFile("/S.xcstickers/Pack.stickerpack/Contents.json", R"({ "properties" : { "grid-size" : "regular" }, "stickers" : [ { "filename" : "a.sticker" }, { "filename" : "b.sticker" }, { "filename" : "c.stickersequence" } ] })");
    fs.addFile("/S.xcstickers/Pack.stickerpack/a.sticker/Contents.json", R"({ "properties" : { "filename" : "a.png", "accessibility-label" : "A" } })");
    fs.addFile("/S.xcstickers/Pack.stickerpack/b.sticker/Contents.json", R"({ "properties" : { "filename" : "b.png" } })");
    fs.addFile("/S.xcstickers/Pack.stickerpack/c.stickersequence/Contents.json", R"({ "properties" : { "duration" : 0.5, "duration-type" : "fps", "repetitions" : "3" }, "frames" : [ { "filename" : "1.png" }, { "filename" : "2.png" } ] })");
    fs.addFile("/S.xcstickers/Icon.stickersiconset/Contents.json", R"({ "images" : [ { "platform" : "watchos", "size" : "27x20", "scale" : "2x", "idiom" : "universal" }, { "platform" : "visionos" } ] })");
    ::testing::internal::CaptureStderr();
    // Load reports its warnings on stderr instead of returning them, so capture has to start
    // before this call. The pointers taken from child() further down are never freed here, so
    // stickers must stay alive until the end of the test.
    std::unique_ptr<Asset::Stickers> stickers = Asset::Stickers::Load(&fs, "/S.xcstickers");
    // Reading the captured text also ends the capture, so it comes before the first ASSERT; an
    // early exit would otherwise leave stderr redirected. One warning is expected from all five
    // files, so the missing accessibility label of b.sticker passes silently.
    EXPECT_EQ("warning: unknown platform visionos\n", ::testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, stickers);
    EXPECT_EQ(Asset::AssetType::Stickers, stickers->type());

    // Looking up by type alone is enough because there is one pack at this level. The pack holds
    // two stickers, so a.sticker has to be asked for by name as well.
    auto const *pack = dynamic_cast<Asset::StickerPack const *>(stickers->child(Asset::AssetType::StickerPack));
    ASSERT_NE(nullptr, pack);
    EXPECT_EQ(xcassets::StickerGridSize::Regular, pack->gridSize());
    EXPECT_EQ(3u, pack->stickers()->size());
    EXPECT_EQ(3u, pack->children().size());

    auto const *sticker = dynamic_cast<Asset::Sticker const *>(pack->child("a.sticker", Asset::AssetType::Sticker));
    ASSERT_NE(nullptr, sticker);
    EXPECT_EQ(ext::optional<std::string>("a.png"), sticker->filename());
    EXPECT_EQ(ext::optional<std::string>("A"), sticker->accessibilityLabel());

    auto const *sequence = dynamic_cast<Asset::StickerSequence const *>(pack->child(Asset::AssetType::StickerSequence));
    ASSERT_NE(nullptr, sequence);
    EXPECT_EQ(0.5, sequence->duration());
    // The input was the string "3", converted to an integer without a warning, in the same way
    // that numeric text is accepted for real values.
    EXPECT_EQ(3, sequence->repetitions());
    EXPECT_EQ(xcassets::StickerDurationType::FPS, sequence->durationType());
    EXPECT_EQ(2u, sequence->frames()->size());

    auto const *icons = dynamic_cast<Asset::StickersIconSet const *>(stickers->child(Asset::AssetType::StickersIconSet));
    ASSERT_NE(nullptr, icons);
    // The icon with the unknown platform is still appended, so the list has two entries and the
    // second has no platform.
    ASSERT_EQ(2u, icons->images()->size());
    EXPECT_EQ(Asset::StickersIconSet::Platform::WatchOS, icons->images()->at(0).platform);
    EXPECT_EQ(27, icons->images()->at(0).size->width);
    EXPECT_FALSE(icons->images()->at(1).platform.has_value());
}
