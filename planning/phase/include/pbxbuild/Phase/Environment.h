#ifndef pbxbuild_Phase_Environment_h
#define pbxbuild_Phase_Environment_h

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Level.h>

#include <string>

namespace pbxbuild {
namespace Phase {

/// Everything already resolved for planning one target: the build's
/// environment and request, the target and its environment. Copies of the
/// build context share its cache of target environments.
class Environment {
private:
    Build::Environment _buildEnvironment;
    Build::Context _buildContext;
    pbxproj::PBX::Target::shared_ptr _target;
    Target::Environment _targetEnvironment;

public:
    Environment(
        Build::Environment const &buildEnvironment,
        Build::Context const &buildContext,
        pbxproj::PBX::Target::shared_ptr const &target,
        Target::Environment const &targetEnvironment);

public:
    Build::Environment const &buildEnvironment() const { return _buildEnvironment; }
    Build::Context const &buildContext() const { return _buildContext; }
    pbxproj::PBX::Target::shared_ptr const &target() const { return _target; }
    Target::Environment const &targetEnvironment() const { return _targetEnvironment; }

public:
    /// `CURRENT_VARIANT`, `variant` and `EXECUTABLE_VARIANT_SUFFIX` (empty
    /// for "normal", else "_" and the variant), all literal text.
    static pbxsetting::Level VariantLevel(std::string const &variant);

    /// `CURRENT_ARCH` and `arch`, literal text.
    static pbxsetting::Level ArchitectureLevel(std::string const &arch);

    /// Makes `settings` those of one variant: its `VariantLevel` in front,
    /// and lookups under that variant ("NAME[variant=debug]").
    static void SelectVariant(pbxsetting::Environment *settings, std::string const &variant);
    /// Makes `settings` those of one architecture: its `ArchitectureLevel`
    /// in front, and lookups under that architecture ("NAME[arch=arm64]").
    static void SelectArchitecture(pbxsetting::Environment *settings, std::string const &arch);
};

}
}

#endif
