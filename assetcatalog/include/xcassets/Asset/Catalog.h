#ifndef xcassets_Asset_Catalog_h
#define xcassets_Asset_Catalog_h

#include <xcassets/Asset/Asset.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace libutil { class Filesystem; }

namespace xcassets {
namespace Asset {

/// A catalogue folder (".xcassets"): the root of an asset tree. No attributes of its own.
class Catalog : public Asset {
public:
    Catalog(FullyQualifiedName name, std::string path);
    ~Catalog() override;

public:
    AssetType type() const override { return AssetType::Catalog; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;

public:
    /// The catalogue folder at `path`, whatever its extension, with no
    /// namespace groups. Null when it is not a folder or fails to load.
    static std::unique_ptr<Catalog> Load(libutil::Filesystem const *filesystem, std::string const &path);
};

}
}

#endif
