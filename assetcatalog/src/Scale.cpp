/*
 * Turns scale text such as "2x" into a number and back; bad text gives a warning and no value.
 */
#include <xcassets/Slot/Scale.h>

#include "Diagnostics.h"
#include "NumberText.h"

namespace xcassets {
namespace Slot {

Scale::Scale(double value) :
    value(value)
{
}

ext::optional<Scale> Scale::Parse(std::string const &text)
{
    // The empty test comes first because `back()` on an empty string is undefined.
    if (text.empty() || text.back() != 'x') {
        PrintWarning("scale not valid " + text);
        return ext::nullopt;
    }
    // A lone "x" passes the suffix test but is refused here, since no digits are left.
    ext::optional<double> value = ReadWholeReal(text.substr(0, text.size() - 1));
    if (!value) {
        PrintWarning("scale not a number " + text);
        return ext::nullopt;
    }
    return Scale(*value);
}

std::string Scale::String(Scale const &scale)
{
    return WriteReal(scale.value) + "x";
}

}
}
