/*
 * Reads and inherits build phase specifications, which have no keys or merged fields beyond those
 * of Specification.
 */
#include <pbxspec/PBX/BuildPhase.h>

#include "Read.h"

using pbxspec::PBX::BuildPhase;

BuildPhase::BuildPhase()
{
}

BuildPhase::~BuildPhase()
{
}

BuildPhase::shared_ptr BuildPhase::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<BuildPhase>(context, dictionary);
}

bool BuildPhase::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    /* No keys of its own; the reader reports what no level read. */
    plist::Keys::Unpack unpack("BuildPhase", dictionary, seen);
    // Whether to report is the caller's choice, so a derived class could switch it off here and
    // report after reading its own keys.
    Read::Report(&unpack, check);
    return true;
}

bool BuildPhase::inherit(Specification::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<BuildPhase>(base));
}

bool BuildPhase::inherit(shared_ptr const &base)
{
    // The parent level refuses an empty base or the object itself, and no further field is left to
    // merge.
    return Specification::inherit(base);
}
