#ifndef builtin_ParseArguments_h
#define builtin_ParseArguments_h

/* The command-line step every tool shares: the arguments are handed to the
 * tool's options in turn, and the first refusal ends the walk; the tools
 * report it in one line and end with their option-error status. */

#include <ext/optional.h>
#include <libutil/Options.h>
#include <process/Context.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace builtin {

/// Parses the context's command line into `options`. Returns false, having
/// written "error: " and the refusal to standard error, when an argument is
/// refused; the caller ends with its option-error status.
template<typename Options>
bool ParseCommandLine(Options *options, process::Context const *processContext)
{
    std::pair<bool, std::string> result = libutil::Options::ParseArguments(options, processContext->commandLineArguments());
    if (!result.first) {
        fprintf(stderr, "error: %s\n", result.second.c_str());
        return false;
    }
    return true;
}

/// The refusal of an argument that is no option word of the tool.
inline std::pair<bool, std::string> UnknownArgument(std::string const &argument)
{
    return { false, "unknown argument " + argument };
}

/// Whether `argument` is an operand: neither empty nor starting with "-".
inline bool IsOperand(std::string const &argument)
{
    return !argument.empty() && argument[0] != '-';
}

/// For the tools that accept "--" and take a list of inputs: takes
/// `argument` when it is "--" (noting in `separator` that the options have
/// ended), comes after "--" or is an operand, the last two as an input.
/// Empty for any other argument: one of the tool's own option words.
inline ext::optional<std::pair<bool, std::string>> ParseInputArgument(std::string const &argument, bool *separator, std::vector<std::string> *inputs)
{
    if (*separator || IsOperand(argument)) {
        return libutil::Options::AppendCurrent<std::string>(inputs, argument);
    } else if (argument == "--") {
        *separator = true;
        return std::make_pair(true, std::string());
    }
    return ext::nullopt;
}

}

#endif
