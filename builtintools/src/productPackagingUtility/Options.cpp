/*
 * Sorts the product packaging arguments into members: -o takes the argument after it, three bare
 * flags set a bool each, and an operand becomes the input.
 */
#include <builtin/productPackagingUtility/Options.h>
#include <libutil/Options.h>

#include "../ParseArguments.h"

namespace builtin {
namespace productPackagingUtility {

Options::Options() = default;

Options::~Options() = default;

std::pair<bool, std::string> Options::parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;
    if (arg == "-o") {
        return libutil::Options::Next<std::string>(&_output, args, it, false);
    } else if (arg == "-removefile") {
        return libutil::Options::Current<bool>(&_removeFile, arg, false);
    } else if (arg == "-entitlements") {
        return libutil::Options::Current<bool>(&_entitlements, arg, false);
    } else if (arg == "-resourcerules") {
        return libutil::Options::Current<bool>(&_resourceRules, arg, false);
    } else if (IsOperand(arg)) {
        // There is one input: for "a b" the command-line test expects "duplicate argument b".
        return libutil::Options::Current<std::string>(&_input, arg, false);
    } else {
        // A lone "--" ends here too, as it has no special meaning to this tool.
        return UnknownArgument(arg);
    }
}

}
}
