/*
 * Reads a version group: the base class takes the common group keys, then this level adds the
 * current version's file reference and the version group type.
 */
#include <pbxproj/XC/VersionGroup.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace XC {

VersionGroup::VersionGroup() :
    BaseGroup(ISA::XCVersionGroup, Type::VersionGroup)
{
}

char const *VersionGroup::IsaName()
{
    return ISA::XCVersionGroup;
}

bool VersionGroup::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!BaseGroup::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("VersionGroup", dictionary, seen);
    std::string currentVersionIdentifier;
    plist::Dictionary const *currentVersion = context.indirect<PBX::FileReference>(&unpack, "currentVersion", &currentVersionIdentifier);
    plist::String const *versionGroupType = unpack.cast<plist::String>("versionGroupType");
    // Warnings about this group's keys are reported before the current version is parsed, so they
    // come ahead of warnings from that file reference.
    Read::Complete(context, &unpack, check);

    // No match leaves the field null; a failed parse fails the group.
    if (currentVersion != nullptr) {
        _currentVersion = context.parseObject(&context.fileReferences, currentVersionIdentifier, currentVersion);
        if (_currentVersion == nullptr) {
            return false;
        }
    }
    if (versionGroupType != nullptr) {
        _versionGroupType = versionGroupType->value();
    }
    return true;
}

}
}
