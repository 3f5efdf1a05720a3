#ifndef xcexecution_Executor_h
#define xcexecution_Executor_h

#include <xcexecution/Parameters.h>
#include <xcformatter/Formatter.h>
#include <pbxbuild/Build/Environment.h>

#include <memory>

namespace libutil { class Filesystem; }
namespace process { class Context; class Launcher; class User; }

namespace xcexecution {

/// Carries out one build request, reporting each step through the
/// formatter. Made for one build and used once.
class Executor {
protected:
    std::shared_ptr<xcformatter::Formatter> _formatter;
    bool _dryRun;
    bool _generate;

public:
    Executor(std::shared_ptr<xcformatter::Formatter> const &formatter, bool dryRun, bool generate);
    virtual ~Executor();

public:
    std::shared_ptr<xcformatter::Formatter> const &formatter() const { return _formatter; }
    /// Plan and report, but change nothing and run nothing.
    bool dryRun() const { return _dryRun; }
    /// Only regenerate what a later run would use (the Ninja executor).
    bool generate() const { return _generate; }

public:
    /// Builds the request. False, after its messages, when anything failed.
    virtual bool build(
        process::User const *user,
        process::Context const *processContext,
        process::Launcher *processLauncher,
        libutil::Filesystem *filesystem,
        pbxbuild::Build::Environment const &buildEnvironment,
        Parameters const &buildParameters) = 0;
};

}

#endif
