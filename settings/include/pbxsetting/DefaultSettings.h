#ifndef pbxsetting_DefaultSettings_h
#define pbxsetting_DefaultSettings_h

#include <pbxsetting/Level.h>

#include <vector>

namespace process { class Context; class User; }

namespace pbxsetting {

/// The six fixed levels every build starts from: the process environment
/// and user facts, Apple-internal folders, local folders, system folders and
/// operating-system facts, the native architectures and the developer-tools
/// version. Every call builds new levels.
class DefaultSettings {
public:
    /// The six levels, in order: Environment, Internal, Local, System,
    /// Architecture, Build.
    static std::vector<Level> Levels(process::User const *user, process::Context const *context);

public:
    /// The process environment (names beginning "_" left out), then the user
    /// facts and the per-user folders.
    static Level Environment(process::User const *user, process::Context const *context);
    static Level Internal();
    static Level Local();
    static Level System();
    static Level Architecture();
    static Level Build();

public:
    /// The per-user cache folder that CACHE_ROOT is made from: on macOS the
    /// system's, elsewhere $XDG_CACHE_HOME, else $HOME/.cache (HOME from the
    /// environment, else the user's home folder), else the temporary folder.
    static std::string UserCacheDirectory(process::User const *user, process::Context const *context);
};

}

#endif
