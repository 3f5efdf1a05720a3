/*
 * Reads the signing certificate, the Info.plist path and the binary to check from the command
 * line, one word at a time, refusing unknown options.
 */
#include <builtin/embeddedBinaryValidationUtility/Options.h>
#include <libutil/Options.h>

#include "../ParseArguments.h"

namespace builtin {
namespace embeddedBinaryValidationUtility {

Options::Options() = default;

Options::~Options() = default;

std::pair<bool, std::string> Options::parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;
    if (arg == "-signing-cert") {
        return libutil::Options::Next<std::string>(&_signingCert, args, it, false);
    } else if (arg == "-info-plist-path") {
        return libutil::Options::Next<std::string>(&_infoPlistPath, args, it, false);
    } else if (IsOperand(arg)) {
        // The input is a single value here, not a list, so operands are set and not appended.
        return libutil::Options::Current<std::string>(&_input, arg, false);
    } else {
        return UnknownArgument(arg);
    }
}

}
}
