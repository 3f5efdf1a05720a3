#ifndef acdriver_Compile_Convert_h
#define acdriver_Compile_Convert_h

#include <car/Rendition.h>
#include <ext/optional.h>
#include <xcassets/Insets.h>
#include <xcassets/Resizing.h>
#include <xcassets/Slot/Scale.h>
#include <xcassets/Slot/WordTables.h>

#include <cstdint>
#include <string>
#include <vector>

namespace acdriver {
namespace Compile {

/// Asset-model values turned into file-name suffixes and compiled-catalogue values.
class Convert {
public:
    /// "~ipad", "~tv", "~watch", "~car"; empty for the other idioms.
    static std::string IdiomSuffix(xcassets::Slot::Idiom idiom);
    /// Empty for exactly 1; otherwise "@", the value in default stream form, "x".
    static std::string ScaleSuffix(xcassets::Slot::Scale const &scale);
    /// "-568h", "-667h", "-736h".
    static std::string DeviceSubtypeSuffix(xcassets::Slot::DeviceSubtype subtype);
    /// The compiled catalogue's idiom value.
    static uint16_t IdiomAttribute(xcassets::Slot::Idiom idiom);
    /// The scale attribute: the value truncated, clamped to [0, 65535];
    /// callers refuse values that are not finite first.
    static uint16_t ScaleAttribute(double scale);
    /// The layout number of a resizable image.
    static uint16_t LayoutForResizingAndCenterMode(xcassets::Resizing::Mode mode, xcassets::Resizing::Center::Mode centerMode);
    /// The slice rectangles of a resizable image. Each inset is clamped to
    /// [0, the image's dimension along it] (a value that is not finite
    /// counts as 0), then every value is truncated toward zero.
    static std::vector<car::Rendition::Slice> SlicesForResizingModeAndCapInsets(unsigned width, unsigned height, xcassets::Resizing::Mode mode, ext::optional<xcassets::Insets> const &capInsets);
};

}
}

#endif
