/*
 * Reads the keys that specifications of different kinds have in common from a property list
 * dictionary, then fills in unset values from the specification this one is based on. parse comes
 * first and records the base only as a domain and an identifier; inherit is called later with the
 * object found for that pair. Two specifications are equal when identifier and domain match,
 * whatever else they hold.
 */
#include <pbxspec/PBX/Specification.h>
#include <plist/Keys/Unpack.h>

#include <pbxspec/Inherit.h>

#include "Read.h"

using pbxspec::PBX::Specification;

Specification::Specification()
{
}

Specification::~Specification()
{
}

bool Specification::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    plist::Keys::Unpack unpack("Specification", dictionary, seen);

    // The result is dropped: asking for the key marks it as read, so that it is not reported
    // later.
    unpack.cast<plist::String>("Type");
    auto C = unpack.cast<plist::String>("Class");
    auto I = unpack.cast<plist::String>("Identifier");
    auto BO = unpack.cast<plist::String>("BasedOn");
    auto D = unpack.cast<plist::String>("Domain");
    auto IGDIUI = unpack.coerce<plist::Boolean>("IsGlobalDomainInUI");
    auto N = unpack.cast<plist::String>("Name");
    auto De = unpack.cast<plist::String>("Description");
    auto V = unpack.cast<plist::String>("Vendor");
    auto Ve = unpack.cast<plist::String>("Version");

    Read::Report(&unpack, check);

    Read::AssignText(&_className, C);

    _domain = (D != nullptr ? D->value() : context->domain);

    if (I != nullptr) {
        _identifier = I->value();
    }

    if (BO != nullptr) {
        // In domain "default", the text "core" gives default and core, while "other:core" gives
        // other and core. Only the first colon splits.
        std::string text(BO->value());
        std::string::size_type colon = text.find(':');
        if (colon == std::string::npos) {
            _basedOnDomain = _domain;
            _basedOnIdentifier = text;
        } else {
            _basedOnDomain = text.substr(0, colon);
            _basedOnIdentifier = text.substr(colon + 1);
        }
    }

    Read::AssignFlag(&_isGlobalDomainInUI, IGDIUI);
    Read::AssignText(&_name, N);
    Read::AssignText(&_description, De);
    Read::AssignText(&_vendor, V);
    Read::AssignText(&_version, Ve);

    return true;
}

bool Specification::inherit(shared_ptr const &base)
{
    // Refusing itself as base keeps _base from pointing back at its own object.
    if (base == nullptr || base.get() == this) {
        return false;
    }

    _base = base;
    // Identifier and domain are not inherited, since equality rests on them.
    _className = Inherit::Override(_className, base->_className);
    _isGlobalDomainInUI = Inherit::Override(_isGlobalDomainInUI, base->_isGlobalDomainInUI);
    _name = Inherit::Override(_name, base->_name);
    _description = Inherit::Override(_description, base->_description);
    _vendor = Inherit::Override(_vendor, base->_vendor);
    _version = Inherit::Override(_version, base->_version);
    return true;
}

bool Specification::operator==(Specification const &other) const
{
    return _identifier == other._identifier && _domain == other._domain;
}

bool Specification::operator!=(Specification const &other) const
{
    return !(*this == other);
}
