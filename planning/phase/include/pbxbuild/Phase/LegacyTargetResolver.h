#ifndef pbxbuild_Phase_LegacyTargetResolver_h
#define pbxbuild_Phase_LegacyTargetResolver_h

#include <pbxproj/PBX/LegacyTarget.h>

#include <memory>

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Runs a legacy target's outside build tool.
class LegacyTargetResolver {
private:
    std::shared_ptr<pbxproj::PBX::LegacyTarget> _legacyTarget;

public:
    explicit LegacyTargetResolver(std::shared_ptr<pbxproj::PBX::LegacyTarget> const &legacyTarget);
    ~LegacyTargetResolver();

public:
    std::shared_ptr<pbxproj::PBX::LegacyTarget> const &legacyTarget() const { return _legacyTarget; }

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext);
};

}
}

#endif
