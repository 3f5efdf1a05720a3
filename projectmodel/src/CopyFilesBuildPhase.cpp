/*
 * Adds the destination of the copied files, a path and a subfolder number, to what BuildPhase
 * reads. BuildPhase::parse runs first and loads the build files, so a failure there ends the read
 * before the destination is looked at.
 */
#include <pbxproj/PBX/CopyFilesBuildPhase.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

CopyFilesBuildPhase::CopyFilesBuildPhase() :
    BuildPhase(ISA::PBXCopyFilesBuildPhase, Type::CopyFiles),
    _dstPath(pbxsetting::Value::Empty()),
    _dstSubfolderSpec(0)
{
}

char const *CopyFilesBuildPhase::IsaName()
{
    return ISA::PBXCopyFilesBuildPhase;
}

bool CopyFilesBuildPhase::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!BuildPhase::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("CopyFilesBuildPhase", dictionary, seen);
    plist::String const *dstPath = unpack.cast<plist::String>("dstPath");
    std::unique_ptr<plist::Integer> dstSubfolderSpec = unpack.coerce<plist::Integer>("dstSubfolderSpec");
    Read::Complete(context, &unpack, check);

    if (dstPath != nullptr) {
        // The path is parsed into a setting value instead of being kept as plain text, and stays
        // the empty value when the key is missing.
        _dstPath = pbxsetting::Value::Parse(std::string(dstPath->value()));
    }
    if (dstSubfolderSpec != nullptr) {
        _dstSubfolderSpec = Read::Low32(dstSubfolderSpec->value());
    }
    return true;
}

}
}
