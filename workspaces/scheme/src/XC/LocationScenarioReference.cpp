/*
 * Reads which location scenario a launch uses: an identifier and a numeric type that stays 0 when
 * unusable.
 */
#include <xcscheme/XC/LocationScenarioReference.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

LocationScenarioReference::LocationScenarioReference() : _referenceType(0)
{
}

bool LocationScenarioReference::parse(plist::Dictionary const *dict)
{
    detail::ReadText(dict, "identifier", &_identifier);
    detail::ReadDecimal(dict, "referenceType", &_referenceType);
    return true;
}

}
}
