/*
 * Extends the common build phase with a context name and a shared-context flag, held beside the
 * build files that the base keeps and read through const accessors.
 */
#ifndef pbxproj_PBX_AppleScriptBuildPhase_h
#define pbxproj_PBX_AppleScriptBuildPhase_h

#include <pbxproj/PBX/BuildPhase.h>

namespace pbxproj {
namespace PBX {

/// Compiles AppleScript files ("PBXAppleScriptBuildPhase").
class AppleScriptBuildPhase : public BuildPhase {
public:
    typedef std::shared_ptr<AppleScriptBuildPhase> shared_ptr;

protected:
    std::string _contextName;
    bool _isSharedContext;

public:
    AppleScriptBuildPhase();
    // Static, so that Context can match a dictionary's "isa" before a phase exists.
    static char const *IsaName();

public:
    std::string const &contextName() const { return _contextName; }
    bool isSharedContext() const { return _isSharedContext; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
