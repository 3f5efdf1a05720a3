#ifndef pbxbuild_Build_Environment_h
#define pbxbuild_Build_Environment_h

#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>
#include <xcsdk/SDK/Manager.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }
namespace process { class Context; class User; }

namespace pbxbuild {
namespace Build {

/// What depends only on the developer directory and the running process:
/// the specification catalogue, the SDK model, the base settings every
/// target starts from and the process's executable search path. Copies
/// share the two managers.
class Environment {
private:
    std::shared_ptr<pbxspec::Manager> _specManager;
    std::shared_ptr<xcsdk::SDK::Manager> _sdkManager;
    pbxsetting::Environment _baseEnvironment;
    std::vector<std::string> _executablePaths;

public:
    Environment(
        std::shared_ptr<pbxspec::Manager> const &specManager,
        std::shared_ptr<xcsdk::SDK::Manager> const &sdkManager,
        pbxsetting::Environment const &baseEnvironment,
        std::vector<std::string> const &executablePaths);

public:
    std::shared_ptr<pbxspec::Manager> const &specManager() const { return _specManager; }
    std::shared_ptr<xcsdk::SDK::Manager> const &sdkManager() const { return _sdkManager; }
    /// The SDK manager's computed settings, then the process and fixed
    /// default levels, then the core build system's defaults.
    pbxsetting::Environment const &baseEnvironment() const { return _baseEnvironment; }
    /// The folders of the process's `PATH`, in order.
    std::vector<std::string> const &executablePaths() const { return _executablePaths; }

public:
    /// Opens the developer directory's catalogue and SDK model. Nothing,
    /// after one "error: " line on standard error, when the developer
    /// directory, the catalogue, the build rules, the SDK model or the core
    /// build system cannot be had.
    static ext::optional<Environment>
    Default(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem);
};

}
}

#endif
