#ifndef xcassets_Resizing_h
#define xcassets_Resizing_h

#include <xcassets/Insets.h>

#include <ext/optional.h>

#include <cstdint>

namespace plist { class Dictionary; }

namespace xcassets {

/// How an image stretches ("resizing" of an image set's image).
class Resizing {
public:
    /// "3-part-horizontal", "3-part-vertical", "9-part".
    enum class Mode : int32_t {
        ThreePartHorizontal,
        ThreePartVertical,
        NinePart,
    };

    /// The middle part of a resizable image. Its sizes are kept as read:
    /// they may be negative, huge or not finite.
    class Center {
    public:
        /// "tile", "stretch".
        enum class Mode : int32_t {
            Tile,
            Stretch,
        };

    public:
        ext::optional<Mode> mode;
        ext::optional<double> width;
        ext::optional<double> height;

    public:
        /// Fills the fields from "mode", "width" and "height"; an unknown
        /// mode prints a warning and stays unset. Always true.
        bool parse(plist::Dictionary const *dict);
    };

public:
    ext::optional<Mode> mode;
    ext::optional<Center> center;
    ext::optional<Insets> capInsets;

public:
    /// Fills the fields from "mode", "center" and "cap-insets"; an unknown
    /// mode prints a warning and stays unset. Always true.
    bool parse(plist::Dictionary const *dict);
};

}

#endif
