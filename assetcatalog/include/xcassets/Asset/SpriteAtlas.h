/*
 * Keeps the properties that apply to an atlas as a whole: compression, resource tags and the
 * namespace flag. The image sets themselves are inherited children with attributes of their own.
 */
#ifndef xcassets_Asset_SpriteAtlas_h
#define xcassets_Asset_SpriteAtlas_h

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

/// A folder of image sets with atlas-wide properties (".spriteatlas").
class SpriteAtlas : public Asset {
public:
private:
    // Unset is a state apart from every Compression value, so test for it before reading the
    // value.
    ext::optional<Compression> _compressionType;
    ext::optional<std::vector<std::string>> _onDemandResourceTags;
    // Filled only after the sub-folders have loaded, so code run during their loading cannot
    // depend on it.
    ext::optional<bool> _providesNamespace;

public:
    SpriteAtlas(FullyQualifiedName name, std::string path);
    ~SpriteAtlas() override;

public:
    ext::optional<Compression> const &compressionType() const { return _compressionType; }
    ext::optional<std::vector<std::string>> const &onDemandResourceTags() const { return _onDemandResourceTags; }
    ext::optional<bool> const &providesNamespace() const { return _providesNamespace; }

public:
    AssetType type() const override { return AssetType::SpriteAtlas; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
