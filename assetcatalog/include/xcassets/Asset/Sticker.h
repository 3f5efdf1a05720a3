/*
 * Holds the label and file name of a single sticker, both optional, as an asset with its own
 * folder. StickerPack::Sticker shares the name but is just a list entry, not an asset.
 */
#ifndef xcassets_Asset_Sticker_h
#define xcassets_Asset_Sticker_h

#include <xcassets/Asset/Asset.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// One sticker file (".sticker").
class Sticker : public Asset {
public:
private:
    ext::optional<std::string> _accessibilityLabel;
    ext::optional<std::string> _filename;

public:
    Sticker(FullyQualifiedName name, std::string path);
    ~Sticker() override;

public:
    ext::optional<std::string> const &accessibilityLabel() const { return _accessibilityLabel; }
    ext::optional<std::string> const &filename() const { return _filename; }

public:
    // Lets code holding a base pointer, such as a lookup by kind, recognise this class before
    // casting.
    AssetType type() const override { return AssetType::Sticker; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
