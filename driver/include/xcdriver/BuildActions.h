#ifndef xcdriver_BuildActions_h
#define xcdriver_BuildActions_h

namespace libutil { class Filesystem; }
namespace process { class Context; class Launcher; class User; }

namespace xcdriver {

class Options;

/// Builds the requested targets or scheme.
class BuildAction {
public:
    BuildAction() = delete;

public:
    static int Run(process::User const *user, process::Context const *processContext, process::Launcher *launcher, libutil::Filesystem *filesystem, Options const &options);
};

/// Lists a project's targets, configurations and schemes, or a workspace's schemes.
class ListAction {
public:
    ListAction() = delete;

public:
    static int Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options);
};

/// Prints every target's resolved build settings.
class ShowBuildSettingsAction {
public:
    ShowBuildSettingsAction() = delete;

public:
    static int Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options);
};

}

#endif
