/*
 * Reads one build phase injection dictionary into plain fields, with its own set of consumed keys
 * and no parent level to read first.
 */
#include <pbxspec/PBX/BuildPhaseInjection.h>

#include "Read.h"

using pbxspec::PBX::BuildPhaseInjection;

BuildPhaseInjection::BuildPhaseInjection()
{
}

bool BuildPhaseInjection::parse(plist::Dictionary const *dictionary)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("BuildPhaseInjection", dictionary, &seen);

    auto BP = unpack.cast<plist::String>("BuildPhase");
    auto N = unpack.cast<plist::String>("Name");
    auto ROFDP = unpack.coerce<plist::Boolean>("RunOnlyForDeploymentPostprocessing");
    auto NRSPFF = unpack.coerce<plist::Boolean>("NeedsRunpathSearchPathForFrameworks");
    auto DSFS = unpack.coerce<plist::Integer>("DstSubFolderSpec");
    auto DP = unpack.cast<plist::String>("DstPath");

    // Follows the last lookup, since a key looked up after it would be reported as unread.
    Read::Report(&unpack, true);

    Read::AssignText(&_buildPhase, BP);
    Read::AssignText(&_name, N);
    Read::AssignFlag(&_runOnlyForDeploymentPostprocessing, ROFDP);
    Read::AssignFlag(&_needsRunpathSearchPathForFrameworks, NRSPFF);
    if (DSFS != nullptr) {
        _dstSubFolderSpec = Read::Int32(DSFS);
    }
    // Kept as an unexpanded value, because the path may refer to build settings.
    Read::AssignValue(&_dstPath, DP);
    return true;
}
