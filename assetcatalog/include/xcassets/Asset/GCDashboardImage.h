/*
 * Adds one optional content reference to what every asset has; parse is the only declared way to
 * set it, and callers read it through a const accessor once the tree is loaded.
 */
#ifndef xcassets_Asset_GCDashboardImage_h
#define xcassets_Asset_GCDashboardImage_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/ContentReference.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// A Game Center dashboard image (".gcdashboardimage").
class GCDashboardImage : public Asset {
public:
private:
    ext::optional<ContentReference> _contentReference;

public:
    GCDashboardImage(FullyQualifiedName name, std::string path);
    ~GCDashboardImage() override;

public:
    ext::optional<ContentReference> const &contentReference() const { return _contentReference; }

public:
    AssetType type() const override { return AssetType::GCDashboardImage; }
    // Keys read here belong in `seen`, which the whole class chain shares; a key missing from it
    // counts as unread when `check` is set.
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
