#ifndef pbxproj_PBX_FrameworksBuildPhase_h
#define pbxproj_PBX_FrameworksBuildPhase_h

#include <pbxproj/PBX/BuildPhase.h>

namespace pbxproj {
namespace PBX {

/// The libraries and frameworks a target links ("PBXFrameworksBuildPhase").
class FrameworksBuildPhase : public BuildPhase {
public:
    typedef std::shared_ptr<FrameworksBuildPhase> shared_ptr;

public:
    /// An empty phase (no name, no files, mask 0x7FFFFFFF), also for
    /// planning that adds a link step of its own.
    FrameworksBuildPhase();
    static char const *IsaName();
};

}
}

#endif
