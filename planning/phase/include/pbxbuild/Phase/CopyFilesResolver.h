#ifndef pbxbuild_Phase_CopyFilesResolver_h
#define pbxbuild_Phase_CopyFilesResolver_h

#include <pbxproj/PBX/CopyFilesBuildPhase.h>

#include <memory>

namespace pbxbuild {
namespace Phase {

class Context;
class Environment;

/// Copies the files of a copy-files phase into the folder its destination
/// code and path name, file by file or through the target's build rules.
class CopyFilesResolver {
private:
    std::shared_ptr<pbxproj::PBX::CopyFilesBuildPhase> _buildPhase;

public:
    explicit CopyFilesResolver(std::shared_ptr<pbxproj::PBX::CopyFilesBuildPhase> const &buildPhase);
    ~CopyFilesResolver();

public:
    std::shared_ptr<pbxproj::PBX::CopyFilesBuildPhase> const &buildPhase() const { return _buildPhase; }

public:
    /// Plans into the phase context. False when a tool it cannot do
    /// without is missing; what it planned before stays planned.
    bool resolve(Environment const &phaseEnvironment, Context *phaseContext);
};

}
}

#endif
