/*
 * Reads a package type from a property list dictionary and fills its gaps from a base
 * specification. Parsing lets Specification consume the common keys first, then reads this class's
 * keys through the same seen set, so one report covers both. Inheriting goes through a
 * type-checked overload before the fields are combined.
 */
#include <pbxspec/PBX/PackageType.h>
#include <pbxspec/Inherit.h>

#include "Read.h"

using pbxspec::PBX::PackageType;

PackageType::ProductReference::ProductReference()
{
}

// Returns true in every case; a missing key leaves its field as it was.
bool PackageType::ProductReference::parse(plist::Dictionary const *dictionary)
{
    plist::Keys::Seen seen;
    plist::Keys::Unpack unpack("ProductReference", dictionary, &seen);

    auto N = unpack.cast<plist::String>("Name");
    auto FT = unpack.cast<plist::String>("FileType");
    auto IL = unpack.coerce<plist::Boolean>("IsLaunchable");
    /* Read so it is not reported; its value is not kept. */
    unpack.cast<plist::String>("ENABLE_BITCODE");

    Read::Report(&unpack, true);

    Read::AssignText(&_name, N);
    Read::AssignText(&_fileType, FT);
    Read::AssignFlag(&_isLaunchable, IL);
    return true;
}

PackageType::PackageType()
{
}

PackageType::~PackageType()
{
}

PackageType::shared_ptr PackageType::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<PackageType>(context, dictionary);
}

bool PackageType::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // The false argument holds back the check, since this class's keys have not been read yet.
    // Report below passes on the caller's choice.
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("PackageType", dictionary, seen);
    auto PR = unpack.cast<plist::Dictionary>("ProductReference");
    auto DBS = unpack.cast<plist::Dictionary>("DefaultBuildSettings");
    Read::Report(&unpack, check);

    if (PR != nullptr) {
        ProductReference reference;
        reference.parse(PR);
        _productReference = std::move(reference);
    }
    if (DBS != nullptr) {
        _defaultBuildSettings = Read::Settings(DBS);
    }
    return true;
}

bool PackageType::inherit(Specification::shared_ptr const &base)
{
    // The static cast below does no checking, so this type comparison is what makes it valid.
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<PackageType>(base));
}

bool PackageType::inherit(shared_ptr const &base)
{
    // Runs first, so a refusal leaves the two fields below unchanged.
    if (!Specification::inherit(base)) {
        return false;
    }
    /* The product reference is taken whole, never field by field. */
    _productReference = Inherit::Override(_productReference, base->_productReference);
    _defaultBuildSettings = Inherit::Combine(_defaultBuildSettings, base->_defaultBuildSettings);
    return true;
}
