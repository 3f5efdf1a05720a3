#ifndef pbxbuild_Phase_FrameworksResolver_h
#define pbxbuild_Phase_FrameworksResolver_h

#include <pbxproj/PBX/FrameworksBuildPhase.h>

#include <memory>

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Links the target's product for each variant: straight into the product
/// with one architecture, else per architecture and then into one
/// universal binary; then extracts the debug symbols when asked.
class FrameworksResolver {
private:
    std::shared_ptr<pbxproj::PBX::FrameworksBuildPhase> _buildPhase;

public:
    explicit FrameworksResolver(std::shared_ptr<pbxproj::PBX::FrameworksBuildPhase> const &buildPhase);
    ~FrameworksResolver();

public:
    std::shared_ptr<pbxproj::PBX::FrameworksBuildPhase> const &buildPhase() const { return _buildPhase; }

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext);
};

}
}

#endif
