#ifndef pbxbuild_Phase_ShellScriptResolver_h
#define pbxbuild_Phase_ShellScriptResolver_h

#include <pbxproj/PBX/ShellScriptBuildPhase.h>

#include <memory>

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Runs a shell-script phase's script.
class ShellScriptResolver {
private:
    std::shared_ptr<pbxproj::PBX::ShellScriptBuildPhase> _buildPhase;

public:
    explicit ShellScriptResolver(std::shared_ptr<pbxproj::PBX::ShellScriptBuildPhase> const &buildPhase);
    ~ShellScriptResolver();

public:
    std::shared_ptr<pbxproj::PBX::ShellScriptBuildPhase> const &buildPhase() const { return _buildPhase; }

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext);
};

}
}

#endif
