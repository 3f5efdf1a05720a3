/*
 * Reads one key and value option of a launch action, which stays disabled unless its flag arrives
 * as a boolean YES.
 */
#include <xcscheme/XC/AdditionalOption.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

AdditionalOption::AdditionalOption() : _isEnabled(false)
{
}

bool AdditionalOption::parse(plist::Dictionary const *dict)
{
    detail::ReadFlag(dict, "isEnabled", &_isEnabled);
    detail::ReadText(dict, "key", &_key);
    detail::ReadText(dict, "value", &_value);
    return true;
}

}
}
