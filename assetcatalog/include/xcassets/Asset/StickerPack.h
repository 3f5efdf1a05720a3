#ifndef xcassets_Asset_StickerPack_h
#define xcassets_Asset_StickerPack_h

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

/// A pack of stickers (".stickerpack").
class StickerPack : public Asset {
public:
    /// One sticker's entry.
    class Sticker {
    public:
        ext::optional<std::string> filename;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<StickerGridSize> _gridSize;
    ext::optional<std::vector<Sticker>> _stickers;

public:
    StickerPack(FullyQualifiedName name, std::string path);
    ~StickerPack() override;

public:
    ext::optional<StickerGridSize> const &gridSize() const { return _gridSize; }
    ext::optional<std::vector<Sticker>> const &stickers() const { return _stickers; }

public:
    AssetType type() const override { return AssetType::StickerPack; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
