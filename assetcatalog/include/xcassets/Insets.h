#ifndef xcassets_Insets_h
#define xcassets_Insets_h

#include <ext/optional.h>

namespace plist { class Dictionary; }

namespace xcassets {

/// Edge insets ("alignment-insets", "cap-insets"). The numbers are kept as
/// read: they may be negative, huge or not finite.
class Insets {
public:
    ext::optional<double> top;
    ext::optional<double> left;
    ext::optional<double> bottom;
    ext::optional<double> right;

public:
    /// Fills the fields from "top", "left", "bottom" and "right" (numbers or
    /// numeric text); key errors and unread keys are reported on standard
    /// error. Always true.
    bool parse(plist::Dictionary const *dict);
};

}

#endif
