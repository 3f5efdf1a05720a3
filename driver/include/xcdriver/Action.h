#ifndef xcdriver_Action_h
#define xcdriver_Action_h

#include <pbxsetting/Level.h>

#include <string>
#include <vector>

namespace libutil { class Filesystem; }
namespace pbxsetting { class Environment; }
namespace process { class Context; }
namespace xcexecution { class Parameters; }

namespace xcdriver {

class Options;

/// The one thing a run of the build command does.
class Action {
public:
    enum Type {
        Build = 0,
        ShowBuildSettings = 1,
        List = 2,
        Version = 3,
        Usage = 4,
        Help = 5,
        License = 6,
        CheckFirstLaunch = 7,
        ShowSDKs = 8,
        Find = 9,
        ExportArchive = 10,
        Localizations = 11,
    };

public:
    Action() = delete;

public:
    /// The action the options ask for; the first that applies of version,
    /// usage, help, licence, first-launch check, SDK listing, find, archive
    /// export, localisations, list and build settings, else a build.
    static Type Determine(Options const &options);

public:
    /// The settings levels the command line overrides, weakest first:
    /// `-sdk` and `-arch`, the assignments, the `-xcconfig` file, the file
    /// named by XCODE_XCCONFIG_FILE. A file that cannot be loaded is left
    /// out with a warning naming it and the line; empty, after an "error: "
    /// line, when a file is not text. `environmentLevelCount`, when given, receives how
    /// many of the levels, at the end, come from the process environment.
    static ext::optional<std::vector<pbxsetting::Level>> CreateOverrideLevels(
        process::Context const *processContext,
        libutil::Filesystem const *filesystem,
        pbxsetting::Environment const &baseEnvironment,
        Options const &options,
        std::string const &workingDirectory,
        size_t *environmentLevelCount = nullptr);

    /// The build request of the options with those levels.
    static xcexecution::Parameters CreateParameters(
        Options const &options,
        std::vector<pbxsetting::Level> const &overrideLevels,
        size_t environmentLevelCount = 0);

    /// True when every word names a build action; else prints an error for
    /// the first that does not.
    static bool VerifyBuildActions(std::vector<std::string> const &actions);
};

}

#endif
