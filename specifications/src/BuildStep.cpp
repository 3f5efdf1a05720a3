/*
 * Reads build step specifications, whose one field beyond the shared ones is the step type, and
 * lets a step take that type from its base.
 */
#include <pbxspec/PBX/BuildStep.h>
#include <pbxspec/Inherit.h>

#include "Read.h"

using pbxspec::PBX::BuildStep;

BuildStep::BuildStep()
{
}

BuildStep::~BuildStep()
{
}

BuildStep::shared_ptr BuildStep::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<BuildStep>(context, dictionary);
}

bool BuildStep::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("BuildStep", dictionary, seen);
    auto BST = unpack.cast<plist::String>("BuildStepType");
    // Unread keys do not make the step fail; parse still returns true after the report.
    Read::Report(&unpack, check);

    Read::AssignText(&_buildStepType, BST);
    return true;
}

bool BuildStep::inherit(Specification::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<BuildStep>(base));
}

bool BuildStep::inherit(shared_ptr const &base)
{
    if (!Specification::inherit(base)) {
        return false;
    }
    // Runs only once the parent level has accepted the base, so base is not empty here.
    _buildStepType = Inherit::Override(_buildStepType, base->_buildStepType);
    return true;
}
