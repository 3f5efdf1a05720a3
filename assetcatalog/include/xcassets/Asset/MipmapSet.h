#ifndef xcassets_Asset_MipmapSet_h
#define xcassets_Asset_MipmapSet_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/WordTables.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// The image file of each mipmap level (".mipmapset").
class MipmapSet : public Asset {
public:
    /// One level's file.
    class Level {
    public:
        ext::optional<std::string> filename;
        ext::optional<MipmapLevel> mipmapLevel;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<Level>> _levels;
    ext::optional<MipmapLevelMode> _levelMode;

public:
    MipmapSet(FullyQualifiedName name, std::string path);
    ~MipmapSet() override;

public:
    ext::optional<std::vector<Level>> const &levels() const { return _levels; }
    ext::optional<MipmapLevelMode> const &levelMode() const { return _levelMode; }

public:
    AssetType type() const override { return AssetType::MipmapSet; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
