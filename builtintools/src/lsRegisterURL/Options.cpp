/*
 * Takes whatever argument comes as the input path, even one that starts with a dash, because no
 * flags are recognised.
 */
#include <builtin/lsRegisterURL/Options.h>
#include <libutil/Options.h>

namespace builtin {
namespace lsRegisterURL {

Options::Options() = default;

Options::~Options() = default;

std::pair<bool, std::string> Options::parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    return libutil::Options::Current<std::string>(&_input, **it, false);
}

}
}
