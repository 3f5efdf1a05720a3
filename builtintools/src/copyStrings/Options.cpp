/*
 * Sorts the words of the strings-copy command line into input files and options. The shared input
 * parser sees each word first, and what it does not take is matched against the option names or
 * refused.
 */
#include <builtin/copyStrings/Options.h>
#include <libutil/Options.h>

#include "../ParseArguments.h"

namespace builtin {
namespace copyStrings {

Options::Options() : _separator(false)
{
}

Options::~Options() = default;

std::pair<bool, std::string> Options::parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;
    // A filled result means the word has been dealt with, and its success or error goes straight
    // back. `_separator` is passed by address so its state carries over from one word to the next.
    if (auto input = ParseInputArgument(arg, &_separator, &_inputs)) {
        return *input;
    } else if (arg == "--outdir") {
        return libutil::Options::Next<std::string>(&_outputDirectory, args, it, false);
    } else if (arg == "--validate") {
        return libutil::Options::Current<bool>(&_validate, arg, false);
    } else if (arg == "--inputencoding") {
        return libutil::Options::Next<std::string>(&_inputEncoding, args, it, false);
    } else if (arg == "--outputencoding") {
        return libutil::Options::Next<std::string>(&_outputEncoding, args, it, false);
    } else {
        return UnknownArgument(arg);
    }
}

}
}
