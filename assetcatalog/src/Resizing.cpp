/*
 * Fills a resizing record and its center from a plist dictionary: a word table turns the mode word
 * into a number, a list of rules ties keys to fields, and `ReadRecord` applies the rules to `this`
 * and supplies the result.
 */
#include <xcassets/Resizing.h>

#include "KeyRules.h"
#include "WordTable.h"

namespace xcassets {

bool Resizing::Center::parse(plist::Dictionary const *dict)
{
    // Being static, the table needs no capture in the `mode` lambda; "tile" becomes value 0 and
    // "stretch" 1.
    static WordTable const modes({ "tile", "stretch" }, "unknown center mode %s");
    static KeyRules<Center> const rules = {
        ParsedKey("mode", &Center::mode, [](std::string const &word) { return modes.parseAs<Mode>(word); }),
        NumberKey("width", &Center::width),
        NumberKey("height", &Center::height),
    };
    return ReadRecord("ResizingCenter", rules, dict, this);
}

bool Resizing::parse(plist::Dictionary const *dict)
{
    // The `Mode` enumerators must keep this order: "9-part" is read as value 2.
    static WordTable const modes({ "3-part-horizontal", "3-part-vertical", "9-part" }, "unknown resizing mode %s");
    static KeyRules<Resizing> const rules = {
        ParsedKey("mode", &Resizing::mode, [](std::string const &word) { return modes.parseAs<Mode>(word); }),
        RecordKey("center", &Resizing::center),
        RecordKey("cap-insets", &Resizing::capInsets),
    };
    return ReadRecord("Resizing", rules, dict, this);
}

}
