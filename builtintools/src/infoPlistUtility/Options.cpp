/*
 * Maps each argument of the command line to one member. Most flags read their value from the
 * argument after them, -expandbuildsettings sets a bool by itself, and whatever IsOperand accepts
 * becomes the input. Anything else goes to UnknownArgument, whose result carries the refusal back
 * to the caller.
 */
#include <builtin/infoPlistUtility/Options.h>
#include <libutil/Options.h>

#include "../ParseArguments.h"

namespace builtin {
namespace infoPlistUtility {

Options::Options() = default;

Options::~Options() = default;

// The caller's iterator comes in by pointer, so a helper that reads a flag's value can also move
// the caller past it.
std::pair<bool, std::string> Options::parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;
    if (arg == "-o") {
        return libutil::Options::Next<std::string>(&_output, args, it, false);
    } else if (arg == "-format") {
        return libutil::Options::Next<std::string>(&_format, args, it, false);
    } else if (arg == "-expandbuildsettings") {
        return libutil::Options::Current<bool>(&_expandBuildSettings, arg, false);
    } else if (arg == "-additionalcontentfile") {
        // Appends to a list, so the flag can be given once per file.
        return libutil::Options::AppendNext<std::string>(&_additionalContentFiles, args, it);
    } else if (arg == "-genpkginfo") {
        return libutil::Options::Next<std::string>(&_genPkgInfo, args, it, false);
    } else if (arg == "-resourcerulesfile") {
        return libutil::Options::Next<std::string>(&_resourceRulesFile, args, it, false);
    } else if (arg == "-infofilekeys") {
        return libutil::Options::Next<std::string>(&_infoFileKeys, args, it, false);
    } else if (arg == "-infofilevalues") {
        return libutil::Options::Next<std::string>(&_infoFileValues, args, it, false);
    } else if (arg == "-platform") {
        return libutil::Options::Next<std::string>(&_platform, args, it, false);
    } else if (arg == "-requiredArchitecture") {
        return libutil::Options::AppendNext<std::string>(&_requiredArchitectures, args, it);
    } else if (IsOperand(arg)) {
        // Reached only when no flag matched, so a flag's name never becomes the input.
        return libutil::Options::Current<std::string>(&_input, arg, false);
    } else {
        return UnknownArgument(arg);
    }
}

}
}
