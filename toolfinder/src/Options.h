#ifndef toolfetch_Options_h
#define toolfetch_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace toolfetch {

/// toolfetch's command line: its own options, then the tool and the tool's
/// arguments. Options stop at the first word that is not one, or after "--".
class Options {
private:
    ext::optional<bool> _help;
    ext::optional<bool> _version;
    ext::optional<bool> _run;
    ext::optional<bool> _find;
    ext::optional<bool> _showSDKPath;
    ext::optional<bool> _showSDKVersion;
    ext::optional<bool> _showSDKBuildVersion;
    ext::optional<bool> _showSDKPlatformPath;
    ext::optional<bool> _showSDKPlatformVersion;
    ext::optional<bool> _log;
    ext::optional<bool> _verbose;
    ext::optional<bool> _noCache;
    ext::optional<bool> _killCache;
    ext::optional<std::string> _toolchain;
    ext::optional<std::string> _sdk;
    ext::optional<bool> _separator;
    ext::optional<std::string> _tool;
    std::vector<std::string> _args;

public:
    Options();

public:
    ext::optional<bool> const &help() const { return _help; }
    ext::optional<bool> const &version() const { return _version; }
    ext::optional<bool> const &run() const { return _run; }
    ext::optional<bool> const &find() const { return _find; }
    ext::optional<bool> const &showSDKPath() const { return _showSDKPath; }
    ext::optional<bool> const &showSDKVersion() const { return _showSDKVersion; }
    ext::optional<bool> const &showSDKBuildVersion() const { return _showSDKBuildVersion; }
    ext::optional<bool> const &showSDKPlatformPath() const { return _showSDKPlatformPath; }
    ext::optional<bool> const &showSDKPlatformVersion() const { return _showSDKPlatformVersion; }
    ext::optional<bool> const &log() const { return _log; }
    ext::optional<bool> const &verbose() const { return _verbose; }
    ext::optional<bool> const &noCache() const { return _noCache; }
    ext::optional<bool> const &killCache() const { return _killCache; }
    ext::optional<std::string> const &toolchain() const { return _toolchain; }
    ext::optional<std::string> const &sdk() const { return _sdk; }
    ext::optional<bool> const &separator() const { return _separator; }
    /// The tool to find: the first word that is not an option, or the word after "--".
    ext::optional<std::string> const &tool() const { return _tool; }
    /// Every word after the tool, in order.
    std::vector<std::string> const &args() const { return _args; }

public:
    /// Reads the argument at `*it`, moving `*it` onto an option's value.
    /// False and the message to show after "error: " when the argument is an
    /// unknown option, a repeated one, or an option without its value.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);

    /// Reads every argument in order, stopping at the first that fails.
    std::pair<bool, std::string> parseArguments(std::vector<std::string> const &args);
};

}

#endif
