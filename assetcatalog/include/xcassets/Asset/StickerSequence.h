#ifndef xcassets_Asset_StickerSequence_h
#define xcassets_Asset_StickerSequence_h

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

/// An animated sticker's frames (".stickersequence"). Its duration and repetitions are kept as read.
class StickerSequence : public Asset {
public:
    /// One frame's file.
    class Frame {
    public:
        ext::optional<std::string> filename;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<Frame>> _frames;
    ext::optional<std::string> _accessibilityLabel;
    ext::optional<StickerDurationType> _durationType;
    ext::optional<double> _duration;
    ext::optional<double> _repetitions;

public:
    StickerSequence(FullyQualifiedName name, std::string path);
    ~StickerSequence() override;

public:
    ext::optional<std::vector<Frame>> const &frames() const { return _frames; }
    ext::optional<std::string> const &accessibilityLabel() const { return _accessibilityLabel; }
    ext::optional<StickerDurationType> const &durationType() const { return _durationType; }
    ext::optional<double> const &duration() const { return _duration; }
    ext::optional<double> const &repetitions() const { return _repetitions; }

public:
    AssetType type() const override { return AssetType::StickerSequence; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
