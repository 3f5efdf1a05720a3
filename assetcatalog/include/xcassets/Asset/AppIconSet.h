#ifndef xcassets_Asset_AppIconSet_h
#define xcassets_Asset_AppIconSet_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/Slot/ImageSize.h>
#include <xcassets/Slot/Scale.h>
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

/// An app's icons by device, size and scale (".appiconset").
class AppIconSet : public Asset {
public:
    /// One icon file and the slot it fills.
    class Image {
    public:
        ext::optional<std::string> filename;
        ext::optional<bool> unassigned;
        ext::optional<MatchingStyle> matchingStyle;
        ext::optional<Slot::Idiom> idiom;
        ext::optional<Slot::ImageSize> size;
        ext::optional<Slot::Scale> scale;
        ext::optional<Slot::WatchIconRole> role;
        ext::optional<Slot::WatchSubtype> subtype;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<bool> _preRendered;
    ext::optional<std::vector<Image>> _images;

public:
    AppIconSet(FullyQualifiedName name, std::string path);
    ~AppIconSet() override;

public:
    ext::optional<bool> const &preRendered() const { return _preRendered; }
    ext::optional<std::vector<Image>> const &images() const { return _images; }

public:
    AssetType type() const override { return AssetType::AppIconSet; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
