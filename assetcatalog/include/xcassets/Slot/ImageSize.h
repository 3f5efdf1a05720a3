#ifndef xcassets_Slot_ImageSize_h
#define xcassets_Slot_ImageSize_h

#include <ext/optional.h>

#include <string>

namespace xcassets {
namespace Slot {

/// A size written as width "x" height ("20x20", "29.5x29.5"). The numbers
/// are kept as read: they may be negative, huge or not finite, so whoever
/// turns them into integers checks their range first.
class ImageSize {
public:
    double width;
    double height;

public:
    ImageSize(double width, double height);

public:
    /// The size, or nothing after one warning line when the text is not a
    /// size or either number is not read entirely.
    static ext::optional<ImageSize> Parse(std::string const &text);
    /// Width "x" height, each in the shortest default stream form ("1024x1024").
    static std::string String(ImageSize const &size);
};

}
}

#endif
