/*
 * Turns command-line words into option fields, one tool name and the tool's arguments.
 * parseArguments hands this object to libutil's parser, and parseArgument sorts each word by what
 * is already set. Until _separator or _tool has a value, a word can be an option; the first other
 * word becomes _tool, and later ones go to _args untouched.
 */
#include "Options.h"

#include <libutil/Options.h>

using toolfetch::Options;

Options::
Options()
{
}

std::pair<bool, std::string> Options::
parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;

    // With "-sdk macosx -- -x a", _sdk is macosx, _tool is -x and _args holds a. Without the "--",
    // -x would be refused as unknown.
    if (!_separator && !_tool) {
        struct Entry {
            char const *names[3];
            ext::optional<bool> *member;
        };
        Entry const flags[] = {
            { { "-h", "-help", "--help" }, &_help },
            { { "-version", "--version", nullptr }, &_version },
            { { "-r", "-run", "--run" }, &_run },
            { { "-f", "-find", "--find" }, &_find },
            { { "-show-sdk-path", "--show-sdk-path", nullptr }, &_showSDKPath },
            { { "-show-sdk-version", "--show-sdk-version", nullptr }, &_showSDKVersion },
            { { "-show-sdk-build-version", "--show-sdk-build-version", nullptr }, &_showSDKBuildVersion },
            { { "-show-sdk-platform-path", "--show-sdk-platform-path", nullptr }, &_showSDKPlatformPath },
            { { "-show-sdk-platform-version", "--show-sdk-platform-version", nullptr }, &_showSDKPlatformVersion },
            { { "-l", "-log", "--log" }, &_log },
            { { "-v", "-verbose", "--verbose" }, &_verbose },
            { { "-n", "-no-cache", "--no-cache" }, &_noCache },
            { { "-k", "-kill-cache", "--kill-cache" }, &_killCache },
            { { "--", nullptr, nullptr }, &_separator },
        };
        for (Entry const &flag : flags) {
            for (char const *name : flag.names) {
                // Shorter name lists are padded with null, which must be skipped before the
                // comparison with a std::string.
                if (name != nullptr && arg == name) {
                    return libutil::Options::Current<bool>(flag.member, arg);
                }
            }
        }
        if (arg == "-toolchain" || arg == "--toolchain") {
            return libutil::Options::Next<std::string>(&_toolchain, args, it);
        } else if (arg == "-sdk" || arg == "--sdk") {
            return libutil::Options::Next<std::string>(&_sdk, args, it);
        }
        // An empty word is refused as a tool name here, but accepted after "--".
        if (arg.empty() || arg[0] == '-') {
            return std::make_pair(false, "unknown argument " + arg);
        }
    }

    if (!_tool) {
        _tool = arg;
    } else {
        _args.push_back(arg);
    }
    return std::make_pair(true, std::string());
}

std::pair<bool, std::string> Options::
parseArguments(std::vector<std::string> const &args)
{
    return libutil::Options::ParseArguments(this, args);
}
