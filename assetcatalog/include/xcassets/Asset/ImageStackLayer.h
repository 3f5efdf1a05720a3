/*
 * Models a layer as a full asset with one optional content reference; assets nested in its folder
 * are reached through the inherited children.
 */
#ifndef xcassets_Asset_ImageStackLayer_h
#define xcassets_Asset_ImageStackLayer_h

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

/// One layer of an image stack (".imagestacklayer").
class ImageStackLayer : public Asset {
public:
private:
    ext::optional<ContentReference> _contentReference;

public:
    ImageStackLayer(FullyQualifiedName name, std::string path);
    // A parent holds its children as base-class pointers, so deletion gets here through the
    // virtual destructor of Asset and releases the reference too.
    ~ImageStackLayer() override;

public:
    ext::optional<ContentReference> const &contentReference() const { return _contentReference; }

public:
    AssetType type() const override { return AssetType::ImageStackLayer; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
