/*
 * Recognises one bare flag and an operand, and refuses the rest as unknown. Nothing here demands
 * an input, so an empty command line still gets as far as the driver's own "not supported" error.
 */
#include <builtin/validationUtility/Options.h>
#include <libutil/Options.h>

#include "../ParseArguments.h"

namespace builtin {
namespace validationUtility {

Options::Options() = default;

Options::~Options() = default;

std::pair<bool, std::string> Options::parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;
    if (arg == "-validate-for-store") {
        return libutil::Options::Current<bool>(&_validateForStore, arg, false);
    } else if (IsOperand(arg)) {
        return libutil::Options::Current<std::string>(&_input, arg, false);
    } else {
        return UnknownArgument(arg);
    }
}

}
}
