/*
 * Gives a plain folder level its resource tags and namespace flag, while the assets inside it are
 * held by the base class as children.
 */
#ifndef xcassets_Asset_Group_h
#define xcassets_Asset_Group_h

#include <xcassets/Asset/Asset.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// A folder without a known extension: it only holds other assets.
class Group : public Asset {
public:
private:
    ext::optional<std::vector<std::string>> _onDemandResourceTags;
    // Still unset while the sub-folders load, because the base load runs parse after them;
    // loadChildren takes the flag as an argument instead.
    ext::optional<bool> _providesNamespace;

public:
    Group(FullyQualifiedName name, std::string path);
    ~Group() override;

public:
    ext::optional<std::vector<std::string>> const &onDemandResourceTags() const { return _onDemandResourceTags; }
    ext::optional<bool> const &providesNamespace() const { return _providesNamespace; }

public:
    AssetType type() const override { return AssetType::Group; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
