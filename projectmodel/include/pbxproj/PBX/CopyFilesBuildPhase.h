#ifndef pbxproj_PBX_CopyFilesBuildPhase_h
#define pbxproj_PBX_CopyFilesBuildPhase_h

#include <pbxproj/PBX/BuildPhase.h>
#include <pbxsetting/Value.h>

namespace pbxproj {
namespace PBX {

/// Copies its build files into a destination folder
/// ("PBXCopyFilesBuildPhase").
class CopyFilesBuildPhase : public BuildPhase {
public:
    typedef std::shared_ptr<CopyFilesBuildPhase> shared_ptr;

protected:
    pbxsetting::Value _dstPath;
    int32_t _dstSubfolderSpec;

public:
    CopyFilesBuildPhase();
    static char const *IsaName();

public:
    /// The destination below the folder `dstSubfolderSpec` names, unexpanded.
    pbxsetting::Value const &dstPath() const { return _dstPath; }
    /// The code of the destination folder.
    int32_t dstSubfolderSpec() const { return _dstSubfolderSpec; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
