/*
 * Gives the resources phase its own type and kind name; it adds no fields, and reading is left to
 * `BuildPhase`.
 */
#ifndef pbxproj_PBX_ResourcesBuildPhase_h
#define pbxproj_PBX_ResourcesBuildPhase_h

#include <pbxproj/PBX/BuildPhase.h>

namespace pbxproj {
namespace PBX {

/// Copies and processes a target's resources ("PBXResourcesBuildPhase").
class ResourcesBuildPhase : public BuildPhase {
public:
    typedef std::shared_ptr<ResourcesBuildPhase> shared_ptr;

public:
    ResourcesBuildPhase();
    static char const *IsaName();
};

}
}

#endif
