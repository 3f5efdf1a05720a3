#ifndef xcdriver_Action_h
#define xcdriver_Action_h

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
};

}

#endif
