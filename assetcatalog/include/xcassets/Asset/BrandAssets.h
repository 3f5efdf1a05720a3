#ifndef xcassets_Asset_BrandAssets_h
#define xcassets_Asset_BrandAssets_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/Slot/ImageSize.h>
#include <xcassets/Slot/WordTables.h>
#include <xcassets/WordTables.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// A collection of an app's brand images (".brandassets").
class BrandAssets : public Asset {
public:
    /// One brand image and its role.
    class BrandAsset {
    public:
        ext::optional<Slot::Idiom> idiom;
        ext::optional<std::string> filename;
        ext::optional<BrandAssetRole> role;
        ext::optional<Slot::ImageSize> size;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<BrandAsset>> _assets;

public:
    BrandAssets(FullyQualifiedName name, std::string path);
    ~BrandAssets() override;

public:
    ext::optional<std::vector<BrandAsset>> const &assets() const { return _assets; }

public:
    AssetType type() const override { return AssetType::BrandAssets; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
