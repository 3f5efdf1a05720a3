#ifndef pbxbuild_Phase_HeadersResolver_h
#define pbxbuild_Phase_HeadersResolver_h

#include <pbxproj/PBX/HeadersBuildPhase.h>

#include <memory>

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Copies the public and private headers of a headers phase into the
/// product's headers folders; project headers stay where they are.
class HeadersResolver {
private:
    std::shared_ptr<pbxproj::PBX::HeadersBuildPhase> _buildPhase;

public:
    explicit HeadersResolver(std::shared_ptr<pbxproj::PBX::HeadersBuildPhase> const &buildPhase);
    ~HeadersResolver();

public:
    std::shared_ptr<pbxproj::PBX::HeadersBuildPhase> const &buildPhase() const { return _buildPhase; }

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext);
};

}
}

#endif
