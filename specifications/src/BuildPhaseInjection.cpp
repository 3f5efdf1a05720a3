#include <pbxspec/PBX/BuildPhaseInjection.h>

#include "Read.h"

using pbxspec::PBX::BuildPhaseInjection;

BuildPhaseInjection::BuildPhaseInjection()
{
}

bool BuildPhaseInjection::parse(plist::Dictionary const *dictionary)
{
    std::unordered_set<std::string> seen;
    plist::Keys::Unpack unpack("BuildPhaseInjection", dictionary, &seen);

    auto BP = unpack.cast<plist::String>("BuildPhase");
    auto N = unpack.cast<plist::String>("Name");
    auto ROFDP = unpack.coerce<plist::Boolean>("RunOnlyForDeploymentPostprocessing");
    auto NRSPFF = unpack.coerce<plist::Boolean>("NeedsRunpathSearchPathForFrameworks");
    auto DSFS = unpack.coerce<plist::Integer>("DstSubFolderSpec");
    auto DP = unpack.cast<plist::String>("DstPath");

    Read::Report(&unpack, true);

    if (BP != nullptr) {
        _buildPhase = BP->value();
    }
    if (N != nullptr) {
        _name = N->value();
    }
    _runOnlyForDeploymentPostprocessing = Read::Flag(ROFDP);
    _needsRunpathSearchPathForFrameworks = Read::Flag(NRSPFF);
    _dstSubFolderSpec = Read::Int32(DSFS);
    _dstPath = Read::ParsedValue(DP);
    return true;
}
