#ifndef xcassets_Asset_Stickers_h
#define xcassets_Asset_Stickers_h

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

/// A sticker catalogue folder (".xcstickers"). No attributes of its own.
class Stickers : public Asset {
public:
    Stickers(FullyQualifiedName name, std::string path);
    ~Stickers() override;

public:
    AssetType type() const override { return AssetType::Stickers; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;

public:
    /// The sticker catalogue folder at `path`, whatever its extension, with no
    /// namespace groups. Null when it is not a folder or fails to load.
    static std::unique_ptr<Stickers> Load(libutil::Filesystem const *filesystem, std::string const &path);
};

}
}

#endif
