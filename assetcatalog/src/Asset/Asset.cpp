/*
 * Loading a catalogue folder tree. The factory picks an asset's kind from
 * its folder's extension; loading reads the folder's Contents.json, loads
 * the sub-folders as children and then lets the kind read its attributes.
 * Folders are followed through symbolic links, so a link back to a folder
 * that is being loaded would recurse without end: each asset knows, while
 * it loads, the asset that loads it, and a child whose resolved path is
 * one of those folders is refused like any other child that fails.
 *
 * Links can still make a small tree large: a chain of linked folders nests
 * as deep as it is long, and a folder holding two links to the next one
 * doubles the folders loaded at every level. Two links to one folder keep
 * loading it twice, so instead the depth below the loaded folder and the
 * number of folders one load takes are bounded, both far above what a real
 * catalogue needs: a child past the depth is left out, and a load past the
 * count fails whole.
 */

#include <xcassets/Asset/Asset.h>
#include <xcassets/Asset/AppIconSet.h>
#include <xcassets/Asset/BrandAssets.h>
#include <xcassets/Asset/Catalog.h>
#include <xcassets/Asset/ComplicationSet.h>
#include <xcassets/Asset/CubeTextureSet.h>
#include <xcassets/Asset/DataSet.h>
#include <xcassets/Asset/GCDashboardImage.h>
#include <xcassets/Asset/GCLeaderboard.h>
#include <xcassets/Asset/GCLeaderboardSet.h>
#include <xcassets/Asset/Group.h>
#include <xcassets/Asset/IconSet.h>
#include <xcassets/Asset/ImageSet.h>
#include <xcassets/Asset/ImageStack.h>
#include <xcassets/Asset/ImageStackLayer.h>
#include <xcassets/Asset/LaunchImage.h>
#include <xcassets/Asset/MipmapSet.h>
#include <xcassets/Asset/SpriteAtlas.h>
#include <xcassets/Asset/Sticker.h>
#include <xcassets/Asset/StickerPack.h>
#include <xcassets/Asset/StickerSequence.h>
#include <xcassets/Asset/Stickers.h>
#include <xcassets/Asset/StickersIconSet.h>
#include <xcassets/Asset/TextureSet.h>

#include "../Diagnostics.h"
#include "../KeyRules.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <plist/Format/Formats.h>

#include <functional>
#include <map>

namespace xcassets {
namespace Asset {

/* What one load has taken so far, shared by every asset it loads. */
struct LoadWork {
    std::string root;
    size_t folders = 0;
    bool exhausted = false;
};

namespace {

size_t const MaximumDepth = 256;
size_t const MaximumFolders = 100000;

using Constructor = std::function<std::unique_ptr<Asset>(FullyQualifiedName, std::string)>;

template<typename Kind>
Constructor Construct()
{
    return [](FullyQualifiedName name, std::string path) -> std::unique_ptr<Asset> {
        return std::unique_ptr<Asset>(new Kind(std::move(name), std::move(path)));
    };
}

std::map<std::string, Constructor> const &Constructors()
{
    static std::map<std::string, Constructor> const constructors = {
        { "appiconset", Construct<AppIconSet>() },
        { "brandassets", Construct<BrandAssets>() },
        { "xcassets", Construct<Catalog>() },
        { "complicationset", Construct<ComplicationSet>() },
        { "cubetextureset", Construct<CubeTextureSet>() },
        { "dataset", Construct<DataSet>() },
        { "gcdashboardimage", Construct<GCDashboardImage>() },
        { "gcleaderboard", Construct<GCLeaderboard>() },
        { "gcleaderboardset", Construct<GCLeaderboardSet>() },
        { "iconset", Construct<IconSet>() },
        { "imageset", Construct<ImageSet>() },
        { "imagestack", Construct<ImageStack>() },
        { "imagestacklayer", Construct<ImageStackLayer>() },
        { "launchimage", Construct<LaunchImage>() },
        { "mipmapset", Construct<MipmapSet>() },
        { "spriteatlas", Construct<SpriteAtlas>() },
        { "sticker", Construct<Sticker>() },
        { "stickerpack", Construct<StickerPack>() },
        { "stickersequence", Construct<StickerSequence>() },
        { "xcstickers", Construct<Stickers>() },
        { "stickersiconset", Construct<StickersIconSet>() },
        { "textureset", Construct<TextureSet>() },
    };
    return constructors;
}

bool IsDirectory(libutil::Filesystem const *filesystem, std::string const &resolvedPath)
{
    return !resolvedPath.empty() && filesystem->type(resolvedPath) == libutil::FilesystemEntryType::Directory;
}

/* Whether the dictionary holds a boolean "provides-namespace" inside a
 * dictionary "properties" that is true; looked up directly, so nothing
 * counts as read. */
bool ProvidesNamespace(plist::Dictionary const *dict)
{
    if (dict == nullptr) {
        return false;
    }
    plist::Dictionary const *properties = dict->value<plist::Dictionary>("properties");
    if (properties == nullptr) {
        return false;
    }
    plist::Boolean const *flag = properties->value<plist::Boolean>("provides-namespace");
    return flag != nullptr && flag->value();
}

}

Asset::Asset(FullyQualifiedName name, std::string path) :
    _name(std::move(name)),
    _path(std::move(path)),
    _loadingParent(nullptr),
    _loadingDepth(0),
    _loadingWork(nullptr)
{
}

Asset::~Asset()
{
}

Asset const *Asset::child(std::string const &name, ext::optional<AssetType> type) const
{
    for (std::unique_ptr<Asset> const &child : _children) {
        if ((!type || child->type() == *type) && libutil::FSUtil::GetBaseName(child->path()) == name) {
            return child.get();
        }
    }
    return nullptr;
}

Asset const *Asset::child(ext::optional<AssetType> type) const
{
    Asset const *found = nullptr;
    for (std::unique_ptr<Asset> const &child : _children) {
        if (!type || child->type() == *type) {
            if (found != nullptr) {
                return nullptr;
            }
            found = child.get();
        }
    }
    return found;
}

bool Asset::load(libutil::Filesystem const *filesystem)
{
    std::string contentsPath = _path + "/Contents.json";

    std::unique_ptr<plist::Object> contents;
    plist::Dictionary const *dict = nullptr;
    if (filesystem->isReadable(contentsPath)) {
        std::vector<uint8_t> bytes;
        if (!filesystem->read(&bytes, contentsPath, 0, ext::nullopt)) {
            return false;
        }
        contents = plist::Format::Format<plist::Format::JSON>::Deserialize(bytes, plist::Format::JSON::Create()).first;
        dict = plist::CastTo<plist::Dictionary>(contents.get());
        if (dict == nullptr) {
            return false;
        }
    }

    if (!loadChildren(filesystem, ProvidesNamespace(dict))) {
        return false;
    }

    plist::Keys::Seen seen;
    return parse(dict, &seen, true);
}

bool Asset::isLoadingFolder(std::string const &path) const
{
    for (Asset const *asset = this; asset != nullptr; asset = asset->_loadingParent) {
        if (asset->_path == path) {
            return true;
        }
    }
    return false;
}

bool Asset::loadChildren(libutil::Filesystem const *filesystem, bool providesNamespace)
{
    if (_loadingWork == nullptr) {
        /* Loaded directly rather than by the factory: a load of its own. */
        LoadWork own;
        own.root = _path;
        _loadingWork = &own;
        bool loaded = loadChildren(filesystem, providesNamespace);
        _loadingWork = nullptr;
        return loaded;
    }

    std::vector<std::string> groups = _name.groups;
    if (providesNamespace) {
        groups.push_back(_name.name);
    }

    std::vector<std::string> entries;
    filesystem->readDirectory(_path, false, [&](std::string const &entry) {
        entries.push_back(entry);
    });

    for (std::string const &entry : entries) {
        std::string childPath = _path + "/" + entry;
        /* Sub-folders reached through symbolic links are assets too. */
        std::string resolved = filesystem->resolvePath(childPath);
        if (!IsDirectory(filesystem, resolved)) {
            continue;
        }

        if (_loadingDepth >= MaximumDepth) {
            PrintError("asset folder nested more than " + std::to_string(MaximumDepth) + " deep: " + childPath);
            continue;
        }

        std::unique_ptr<Asset> child;
        if (!isLoadingFolder(resolved)) {
            child = Create(filesystem, childPath, groups, ext::nullopt, this, _loadingWork);
        }
        if (_loadingWork->exhausted) {
            return false;
        }
        if (child == nullptr) {
            PrintError("failed to load asset: " + childPath);
            continue;
        }
        _children.push_back(std::move(child));
    }
    return true;
}

std::unique_ptr<Asset> Asset::Create(libutil::Filesystem const *filesystem, std::string const &path, std::vector<std::string> const &groups, ext::optional<std::string> const &extension, Asset const *parent, LoadWork *work)
{
    std::string resolved = filesystem->resolvePath(path);
    FullyQualifiedName name = FullyQualifiedName(groups, libutil::FSUtil::GetBaseNameWithoutExtension(path));
    if (!IsDirectory(filesystem, resolved)) {
        return nullptr;
    }
    if (++work->folders > MaximumFolders) {
        PrintError("asset catalogue loads more than " + std::to_string(MaximumFolders) + " folders: " + work->root);
        work->exhausted = true;
        return nullptr;
    }

    std::string kind = extension ? *extension : libutil::FSUtil::GetFileExtension(resolved);
    auto constructor = Constructors().find(kind);
    std::unique_ptr<Asset> asset = constructor != Constructors().end()
        ? constructor->second(std::move(name), resolved)
        : std::unique_ptr<Asset>(new Group(std::move(name), resolved));

    asset->_loadingParent = parent;
    asset->_loadingDepth = parent != nullptr ? parent->_loadingDepth + 1 : 0;
    asset->_loadingWork = work;
    bool loaded = asset->load(filesystem);
    asset->_loadingParent = nullptr;
    asset->_loadingWork = nullptr;
    if (!loaded) {
        return nullptr;
    }
    return asset;
}

std::unique_ptr<Asset> Asset::Load(libutil::Filesystem const *filesystem, std::string const &path, std::vector<std::string> const &groups, ext::optional<std::string> const &extension)
{
    LoadWork work;
    work.root = path;
    return Create(filesystem, path, groups, extension, nullptr, &work);
}

bool Asset::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    if (dict == nullptr) {
        return true;
    }

    plist::Keys::Unpack unpack("Asset", dict, seen);
    plist::Dictionary const *info = unpack.cast<plist::Dictionary>("info");
    ReportKeys(&unpack, check);
    if (info == nullptr) {
        return true;
    }

    plist::Keys::Seen infoSeen;
    plist::Keys::Unpack infoUnpack("Info", info, &infoSeen);
    plist::String const *author = infoUnpack.cast<plist::String>("author");
    plist::Integer const *version = infoUnpack.cast<plist::Integer>("version");
    ReportKeys(&infoUnpack, true);

    if (author != nullptr) {
        _author = author->value();
    }
    if (version != nullptr) {
        /* Compared as read: a 64-bit number whose low bits are 1 is not version 1. */
        if (version->value() != 1) {
            PrintWarning("unknown version: " + std::to_string(version->value()));
            return false;
        }
        _version = 1;
    }
    return true;
}

}
}
