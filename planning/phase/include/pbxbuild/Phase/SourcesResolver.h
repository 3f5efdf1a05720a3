#ifndef pbxbuild_Phase_SourcesResolver_h
#define pbxbuild_Phase_SourcesResolver_h

#include <pbxproj/PBX/SourcesBuildPhase.h>

#include <memory>

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Compiles a sources phase: the target's header maps and module maps
/// first, then each source once (architecture-neutral tools and scripts) or
/// once per variant and architecture, then the copies of the Swift modules
/// the compiles make, which every C-family compile waits for.
class SourcesResolver {
private:
    std::shared_ptr<pbxproj::PBX::SourcesBuildPhase> _buildPhase;

public:
    explicit SourcesResolver(std::shared_ptr<pbxproj::PBX::SourcesBuildPhase> const &buildPhase);
    ~SourcesResolver();

public:
    std::shared_ptr<pbxproj::PBX::SourcesBuildPhase> const &buildPhase() const { return _buildPhase; }

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext);
};

}
}

#endif
