/*
 * Reads an AppleScript phase in two levels: the base takes the common keys, then this class takes
 * its own two, both recording them in `seen`.
 */
#include <pbxproj/PBX/AppleScriptBuildPhase.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

AppleScriptBuildPhase::AppleScriptBuildPhase() :
    BuildPhase(ISA::PBXAppleScriptBuildPhase, Type::AppleScript),
    _isSharedContext(false)
{
}

char const *AppleScriptBuildPhase::IsaName()
{
    return ISA::PBXAppleScriptBuildPhase;
}

bool AppleScriptBuildPhase::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // Checking is off here because the base would otherwise report `contextName` and
    // `isSharedContext`, not yet read, as unknown.
    if (!BuildPhase::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("AppleScriptBuildPhase", dictionary, seen);
    plist::String const *contextName = unpack.cast<plist::String>("contextName");
    std::unique_ptr<plist::Boolean> isSharedContext = unpack.coerce<plist::Boolean>("isSharedContext");
    Read::Complete(context, &unpack, check);

    if (contextName != nullptr) {
        _contextName = contextName->value();
    }
    // Without the key, the constructor's false stays.
    if (isSharedContext != nullptr) {
        _isSharedContext = isSharedContext->value();
    }
    return true;
}

}
}
