/*
 * Marks a build phase as the Rez kind; state and reading both come from `BuildPhase` unchanged.
 */
#ifndef pbxproj_PBX_RezBuildPhase_h
#define pbxproj_PBX_RezBuildPhase_h

#include <pbxproj/PBX/BuildPhase.h>

namespace pbxproj {
namespace PBX {

/// Compiles Rez resource files ("PBXRezBuildPhase").
class RezBuildPhase : public BuildPhase {
public:
    typedef std::shared_ptr<RezBuildPhase> shared_ptr;

public:
    RezBuildPhase();
    static char const *IsaName();
};

}
}

#endif
