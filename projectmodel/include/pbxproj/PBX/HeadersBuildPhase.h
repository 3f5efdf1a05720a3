#ifndef pbxproj_PBX_HeadersBuildPhase_h
#define pbxproj_PBX_HeadersBuildPhase_h

#include <pbxproj/PBX/BuildPhase.h>

namespace pbxproj {
namespace PBX {

/// Copies or installs the headers of a target ("PBXHeadersBuildPhase").
class HeadersBuildPhase : public BuildPhase {
public:
    typedef std::shared_ptr<HeadersBuildPhase> shared_ptr;

public:
    HeadersBuildPhase();
    static char const *IsaName();
};

}
}

#endif
