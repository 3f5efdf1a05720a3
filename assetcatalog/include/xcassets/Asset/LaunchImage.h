#ifndef xcassets_Asset_LaunchImage_h
#define xcassets_Asset_LaunchImage_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/Slot/Scale.h>
#include <xcassets/Slot/SystemVersion.h>
#include <xcassets/Slot/WordTables.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// Launch images by device, orientation and system version (".launchimage").
class LaunchImage : public Asset {
public:
    /// One launch image file and the slot it fills.
    class Image {
    public:
        ext::optional<std::string> filename;
        ext::optional<Slot::Idiom> idiom;
        ext::optional<Slot::Orientation> orientation;
        ext::optional<Slot::Scale> scale;
        ext::optional<Slot::DeviceSubtype> subtype;
        ext::optional<Slot::SystemVersion> minimumSystemVersion;
        ext::optional<Slot::LaunchImageExtent> extent;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<Image>> _images;

public:
    LaunchImage(FullyQualifiedName name, std::string path);
    ~LaunchImage() override;

public:
    ext::optional<std::vector<Image>> const &images() const { return _images; }

public:
    AssetType type() const override { return AssetType::LaunchImage; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
