#ifndef xcassets_Asset_Asset_h
#define xcassets_Asset_Asset_h

#include <xcassets/Asset/AssetType.h>
#include <xcassets/FullyQualifiedName.h>

#include <ext/optional.h>
#include <plist/Keys/Seen.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace libutil { class Filesystem; }
namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

struct LoadWork;

/// One folder of an asset catalogue. The folder's extension picks the kind
/// ("imageset", "appiconset", ...); a folder without a known extension is a
/// group. Each asset owns its sub-folder assets; the tree is only read once
/// loaded.
class Asset {
private:
    FullyQualifiedName _name;
    std::string _path;
    ext::optional<std::string> _author;
    ext::optional<int32_t> _version;
    std::vector<std::unique_ptr<Asset>> _children;
    /* Set only while loading: the asset whose loading loads this one (so a
     * folder reached again through a symbolic link can be refused), how
     * many folders lie between this one and the folder the load began with,
     * and the work of that whole load. */
    Asset const *_loadingParent;
    size_t _loadingDepth;
    LoadWork *_loadingWork;

public:
    /// `name`: the namespace groups and the folder's base name without its
    /// extension; `path`: the folder's resolved path.
    Asset(FullyQualifiedName name, std::string path);
    virtual ~Asset();

    Asset(Asset const &) = delete;
    Asset &operator=(Asset const &) = delete;

public:
    FullyQualifiedName const &name() const { return _name; }
    /// The folder's canonical path (symbolic links resolved).
    std::string const &path() const { return _path; }
    /// "author" inside "info".
    ext::optional<std::string> const &author() const { return _author; }
    /// "version" inside "info" (only 1 is accepted).
    ext::optional<int32_t> const &version() const { return _version; }
    /// The loadable sub-folders, in listing order.
    std::vector<std::unique_ptr<Asset>> const &children() const { return _children; }

public:
    virtual AssetType type() const = 0;

public:
    /// The first child of kind `type` whose folder name with its extension
    /// is `name`; null when there is none. Without a kind, any kind matches.
    Asset const *child(std::string const &name, ext::optional<AssetType> type) const;
    /// The only child of kind `type` (without a kind: the only child); null
    /// when there is none or more than one.
    Asset const *child(ext::optional<AssetType> type) const;

public:
    /// Reads "Contents.json" when it is readable, loads the sub-folders and
    /// then reads the attributes. False when the file cannot be read in
    /// full, is not a JSON dictionary, or `parse` refuses it.
    virtual bool load(libutil::Filesystem const *filesystem);
    /// Reads the attributes of this level from the "Contents.json"
    /// dictionary (null when there is none). `seen` collects the keys read
    /// by every level of the class chain; with `check`, keys that no level
    /// read are reported. Reports never fail an asset; false only when the
    /// asset is not acceptable.
    virtual bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check);

public:
    /// The asset in the folder `path`, its kind chosen by `extension` when
    /// given, else by the resolved folder's extension. `groups` are its
    /// namespace groups. Null, without a message, when the path is not a
    /// folder or the asset fails to load; null after one "error: " line when
    /// the load would take more folders than any real catalogue holds
    /// (links can make a small tree load a folder many times over). A
    /// folder nested too deeply below `path` is left out like a child that
    /// fails, with a line of its own.
    static std::unique_ptr<Asset> Load(libutil::Filesystem const *filesystem, std::string const &path, std::vector<std::string> const &groups, ext::optional<std::string> const &extension);

private:
    static std::unique_ptr<Asset> Create(libutil::Filesystem const *filesystem, std::string const &path, std::vector<std::string> const &groups, ext::optional<std::string> const &extension, Asset const *parent, LoadWork *work);
    /* False only when the load has taken more folders than it may. */
    bool loadChildren(libutil::Filesystem const *filesystem, bool providesNamespace);
    bool isLoadingFolder(std::string const &path) const;
};

}
}

#endif
