/*
 * Sorts the words of the TIFF-copy command line into options and input files, with "--" as the
 * point after which words are no longer read as options.
 */
#include <builtin/copyTiff/Options.h>
#include <libutil/Options.h>

#include "../ParseArguments.h"

namespace builtin {
namespace copyTiff {

Options::Options() : _separator(false)
{
}

Options::~Options() = default;

std::pair<bool, std::string> Options::parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;
    // Has to be the first test: after "--", even "--outdir" or a second "--" is taken as an input
    // name.
    if (_separator) {
        return libutil::Options::AppendCurrent<std::string>(&_inputs, arg);
    } else if (arg == "--") {
        _separator = true;
        // The separator itself is accepted without being stored as an input.
        return { true, std::string() };
    } else if (arg == "--outdir") {
        return libutil::Options::Next<std::string>(&_outputDirectory, args, it, false);
    } else if (arg == "--validate") {
        return libutil::Options::Current<bool>(&_validate, arg, false);
    } else if (arg == "--compression") {
        return libutil::Options::Next<std::string>(&_compression, args, it, false);
    } else if (IsOperand(arg)) {
        return libutil::Options::AppendCurrent<std::string>(&_inputs, arg);
    } else {
        return UnknownArgument(arg);
    }
}

}
}
