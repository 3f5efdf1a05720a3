#ifndef xcassets_Asset_ComplicationSet_h
#define xcassets_Asset_ComplicationSet_h

#include <xcassets/Asset/Asset.h>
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

/// A watch complication's images (".complicationset").
class ComplicationSet : public Asset {
public:
    /// One complication image and its role.
    class ComplicationAsset {
    public:
        ext::optional<Slot::Idiom> idiom;
        ext::optional<std::string> filename;
        ext::optional<WatchComplicationRole> role;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<ComplicationAsset>> _assets;

public:
    ComplicationSet(FullyQualifiedName name, std::string path);
    ~ComplicationSet() override;

public:
    ext::optional<std::vector<ComplicationAsset>> const &assets() const { return _assets; }

public:
    AssetType type() const override { return AssetType::ComplicationSet; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
