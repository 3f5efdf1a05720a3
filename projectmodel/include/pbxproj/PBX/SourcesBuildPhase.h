#ifndef pbxproj_PBX_SourcesBuildPhase_h
#define pbxproj_PBX_SourcesBuildPhase_h

#include <pbxproj/PBX/BuildPhase.h>

namespace pbxproj {
namespace PBX {

/// Compiles the source files of a target ("PBXSourcesBuildPhase").
class SourcesBuildPhase : public BuildPhase {
public:
    typedef std::shared_ptr<SourcesBuildPhase> shared_ptr;

public:
    SourcesBuildPhase();
    static char const *IsaName();
};

}
}

#endif
