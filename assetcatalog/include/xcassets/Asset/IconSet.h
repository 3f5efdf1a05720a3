#ifndef xcassets_Asset_IconSet_h
#define xcassets_Asset_IconSet_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/Slot/Scale.h>

#include <ext/optional.h>

#include <string>
#include <unordered_set>
#include <vector>

namespace libutil { class Filesystem; }
namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// A folder of icon files (".iconset") whose sizes and scales come from the
/// file names ("icon_16x16.png", "icon_16x16@2x.png").
class IconSet : public Asset {
public:
    /// One icon file. The numbers are kept as read.
    class Icon {
    public:
        std::string path;
        double width;
        double height;
        ext::optional<Slot::Scale> scale;

    public:
        Icon(std::string path, double width, double height, ext::optional<Slot::Scale> scale);

    public:
        /// The icon named by the file at `path`, or nothing after one
        /// warning line when the name is not "icon_" width "x" height,
        /// optionally "@" scale, ".png".
        static ext::optional<Icon> Parse(std::string const &path);
    };

private:
    std::vector<Icon> _icons;

public:
    IconSet(FullyQualifiedName name, std::string path);
    ~IconSet() override;

public:
    /// The icons, in listing order.
    std::vector<Icon> const &icons() const { return _icons; }

public:
    AssetType type() const override { return AssetType::IconSet; }
    bool load(libutil::Filesystem const *filesystem) override;
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
