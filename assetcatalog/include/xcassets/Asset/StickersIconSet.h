#ifndef xcassets_Asset_StickersIconSet_h
#define xcassets_Asset_StickersIconSet_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/Slot/ImageSize.h>
#include <xcassets/Slot/Scale.h>
#include <xcassets/Slot/WordTables.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// A sticker app's icons (".stickersiconset").
class StickersIconSet : public Asset {
public:
    /// "ios", "macos", "tvos", "watchos".
    enum class Platform : int32_t {
        IOS,
        MacOS,
        TVOS,
        WatchOS,
    };

    /// The platform words; an unknown word prints "warning: unknown platform %s".
    class Platforms {
    public:
        static ext::optional<Platform> Parse(std::string const &word);
        static std::string String(Platform value);
    };

    /// One icon file and the slot it fills.
    class Image {
    public:
        ext::optional<std::string> filename;
        ext::optional<Slot::Idiom> idiom;
        ext::optional<Slot::ImageSize> size;
        ext::optional<Slot::Scale> scale;
        ext::optional<Platform> platform;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<Image>> _images;

public:
    StickersIconSet(FullyQualifiedName name, std::string path);
    ~StickersIconSet() override;

public:
    ext::optional<std::vector<Image>> const &images() const { return _images; }

public:
    AssetType type() const override { return AssetType::StickersIconSet; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
