#ifndef xcdriver_Options_h
#define xcdriver_Options_h

#include <pbxsetting/Setting.h>
#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace xcdriver {

/// Every option of the build command's command line, as parsed. Each member
/// is empty until its option is met: flags become true, value options take
/// the following argument, lists grow with each occurrence.
class Options {
public:
    using Iterator = std::vector<std::string>::const_iterator;

public:
    ext::optional<bool> usage;
    ext::optional<bool> help;
    ext::optional<bool> license;
    ext::optional<bool> checkFirstLaunchStatus;
    ext::optional<bool> version;
    ext::optional<bool> verbose;
    ext::optional<bool> quiet;
    ext::optional<bool> json;
    ext::optional<std::string> project;
    std::vector<std::string> targets;
    ext::optional<bool> allTargets;
    ext::optional<std::string> workspace;
    ext::optional<std::string> scheme;
    ext::optional<std::string> configuration;
    ext::optional<std::string> arch;
    ext::optional<std::string> sdk;
    ext::optional<std::string> toolchain;
    ext::optional<std::string> destination;
    ext::optional<std::string> destinationTimeout;
    ext::optional<std::string> formatter;
    ext::optional<std::string> executor;
    ext::optional<bool> generate;
    ext::optional<bool> parallelizeTargets;
    ext::optional<int> jobs;
    ext::optional<bool> dryRun;
    ext::optional<bool> hideShellScriptEnvironment;
    ext::optional<bool> list;
    ext::optional<bool> showsdks;
    ext::optional<bool> showBuildSettings;
    ext::optional<std::string> xcconfig;
    std::vector<pbxsetting::Setting> settings;
    ext::optional<std::string> findExecutable;
    ext::optional<std::string> findLibrary;
    ext::optional<bool> enableAddressSanitizer;
    ext::optional<bool> enableThreadSanitizer;
    ext::optional<bool> enableCodeCoverage;
    ext::optional<std::string> resultBundlePath;
    ext::optional<std::string> derivedDataPath;
    ext::optional<std::string> xctestrun;
    std::vector<std::string> onlyTesting;
    std::vector<std::string> skipTesting;
    ext::optional<bool> exportArchive;
    ext::optional<std::string> archivePath;
    ext::optional<std::string> exportPath;
    ext::optional<std::string> exportOptionsPlist;
    ext::optional<bool> skipUnavailableActions;
    std::vector<std::string> actions;
    ext::optional<bool> exportLocalizations;
    ext::optional<bool> importLocalizations;
    ext::optional<std::string> localizationPath;
    ext::optional<std::string> exportLanguage;
    ext::optional<bool> forceImport;

public:
    Options();
    ~Options();

public:
    /// Reads the argument at `*position`; an option that takes a value moves
    /// `*position` on to that value. Gives (false, message) for an unknown
    /// argument or a value that is missing or does not convert.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &arguments, Iterator *position);
};

/// True when a flag was given.
inline bool IsSet(ext::optional<bool> const &flag)
{
    return flag.value_or(false);
}

}

#endif
