#ifndef pbxbuild_Phase_ResourcesResolver_h
#define pbxbuild_Phase_ResourcesResolver_h

#include <pbxproj/PBX/ResourcesBuildPhase.h>

#include <memory>

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Puts a resources phase's files into the product's resources folder,
/// each through the tool its build rule names (copied when none), and links
/// the compiled storyboards.
class ResourcesResolver {
private:
    std::shared_ptr<pbxproj::PBX::ResourcesBuildPhase> _buildPhase;

public:
    explicit ResourcesResolver(std::shared_ptr<pbxproj::PBX::ResourcesBuildPhase> const &buildPhase);
    ~ResourcesResolver();

public:
    std::shared_ptr<pbxproj::PBX::ResourcesBuildPhase> const &buildPhase() const { return _buildPhase; }

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext);
};

}
}

#endif
