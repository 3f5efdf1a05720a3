#ifndef xcassets_Asset_ImageStack_h
#define xcassets_Asset_ImageStack_h

#include <xcassets/Asset/Asset.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// A layered image (".imagestack").
class ImageStack : public Asset {
public:
    /// One layer's entry.
    class Layer {
    public:
        ext::optional<std::string> filename;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<Layer>> _layers;
    ext::optional<std::vector<std::string>> _onDemandResourceTags;

public:
    ImageStack(FullyQualifiedName name, std::string path);
    ~ImageStack() override;

public:
    ext::optional<std::vector<Layer>> const &layers() const { return _layers; }
    ext::optional<std::vector<std::string>> const &onDemandResourceTags() const { return _onDemandResourceTags; }

public:
    AssetType type() const override { return AssetType::ImageStack; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
