#ifndef xcdriver_SDKActions_h
#define xcdriver_SDKActions_h

namespace libutil { class Filesystem; }
namespace process { class Context; class User; }

namespace xcdriver {

class Options;

/// Prints the path of a developer tool in the search paths of an SDK.
class FindAction {
public:
    FindAction() = delete;

public:
    static int Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options);
};

/// Lists the installed SDKs by platform.
class ShowSDKsAction {
public:
    ShowSDKsAction() = delete;

public:
    static int Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options);
};

/// Prints the build command's version, or facts of an SDK.
class VersionAction {
public:
    VersionAction() = delete;

public:
    static int Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options);
};

}

#endif
