/*
 * Reads one command line argument of a launch action, disabled unless its flag is a boolean YES.
 */
#include <xcscheme/XC/CommandLineArgument.h>

#include "Attributes.h"

namespace xcscheme {
namespace XC {

CommandLineArgument::CommandLineArgument() : _isEnabled(false)
{
}

bool CommandLineArgument::parse(plist::Dictionary const *dict)
{
    detail::ReadFlag(dict, "isEnabled", &_isEnabled);
    detail::ReadText(dict, "argument", &_argument);
    return true;
}

}
}
