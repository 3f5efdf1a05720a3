/*
 * Reads a legacy target from its dictionary: Target::parse takes the keys shared with other
 * targets, then this level takes the four that describe an external tool call. Both levels record
 * what they read in the same `seen` set, and this one runs the check the caller asked for. Only
 * after that are values copied into fields, so a key that gives nothing keeps the constructor's
 * default.
 */
#include <pbxproj/PBX/LegacyTarget.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

LegacyTarget::LegacyTarget() :
    Target(ISA::PBXLegacyTarget, Type::Legacy),
    _buildArgumentsString(pbxsetting::Value::Empty()),
    _passBuildSettingsInEnvironment(false)
{
}

char const *LegacyTarget::IsaName()
{
    return ISA::PBXLegacyTarget;
}

bool LegacyTarget::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Target::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("LegacyTarget", dictionary, seen);
    plist::String const *buildWorkingDirectory = unpack.cast<plist::String>("buildWorkingDirectory");
    plist::String const *buildToolPath = unpack.cast<plist::String>("buildToolPath");
    plist::String const *buildArgumentsString = unpack.cast<plist::String>("buildArgumentsString");
    std::unique_ptr<plist::Integer> passBuildSettingsInEnvironment = unpack.coerce<plist::Integer>("passBuildSettingsInEnvironment");
    Read::Complete(context, &unpack, check);

    if (buildWorkingDirectory != nullptr) {
        _buildWorkingDirectory = buildWorkingDirectory->value();
    }
    if (buildToolPath != nullptr) {
        _buildToolPath = buildToolPath->value();
    }
    if (buildArgumentsString != nullptr) {
        _buildArgumentsString = pbxsetting::Value::Parse(std::string(buildArgumentsString->value()));
    }
    if (passBuildSettingsInEnvironment != nullptr) {
        // Any nonzero value in the low 32 bits counts as true: 2 gives true, while 4294967296
        // gives false because its low half is zero.
        _passBuildSettingsInEnvironment = Read::Low32(passBuildSettingsInEnvironment->value()) != 0;
    }
    return true;
}

}
}
