#ifndef xcassets_Slot_Scale_h
#define xcassets_Slot_Scale_h

#include <ext/optional.h>

#include <string>

namespace xcassets {
namespace Slot {

/// A scale written as a number followed by "x" ("2x", "1.5x"). The number is
/// kept as read: it may be negative, huge or not finite, so whoever turns it
/// into an integer checks its range first.
class Scale {
public:
    double value;

public:
    explicit Scale(double value);

public:
    /// The scale, or nothing after one warning line.
    static ext::optional<Scale> Parse(std::string const &text);
    /// The number in the default stream form followed by "x" ("2x", "1.5x").
    static std::string String(Scale const &scale);
};

}
}

#endif
