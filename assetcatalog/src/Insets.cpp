/*
 * Reads four edge insets as numbers; an edge without a value leaves its field untouched, not set
 * to zero.
 */
#include <xcassets/Insets.h>

#include "KeyRules.h"

namespace xcassets {

bool Insets::parse(plist::Dictionary const *dict)
{
    static KeyRules<Insets> const rules = {
        NumberKey("top", &Insets::top),
        NumberKey("left", &Insets::left),
        NumberKey("bottom", &Insets::bottom),
        NumberKey("right", &Insets::right),
    };
    return ReadRecord("Insets", rules, dict, this);
}

}
