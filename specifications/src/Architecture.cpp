/*
 * Reads an architecture specification from its dictionary, merges it with its base and turns it
 * into a build setting. Parse creates the object and runs parse, and inherit later fills in what
 * the dictionary left out. Ask for defaultSetting after that, since both its name and its value
 * may come from the base.
 */
#include <pbxspec/PBX/Architecture.h>
#include <pbxspec/Inherit.h>
#include <pbxsetting/Type.h>

#include "Read.h"

using pbxspec::PBX::Architecture;

Architecture::Architecture()
{
}

Architecture::~Architecture()
{
}

Architecture::shared_ptr Architecture::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<Architecture>(context, dictionary);
}

bool Architecture::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // Checking is off for the parent level: it does not know the keys below and would report them
    // as unread.
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("Architecture", dictionary, seen);

    auto RA = unpack.cast<plist::Array>("RealArchitectures");
    auto AS = unpack.cast<plist::String>("ArchitectureSetting");
    auto PABSN = unpack.cast<plist::String>("PerArchBuildSettingName");
    auto BO = unpack.cast<plist::String>("ByteOrder");
    auto LIE = unpack.coerce<plist::Boolean>("ListInEnum");
    auto SN = unpack.coerce<plist::Integer>("SortNumber");

    Read::Report(&unpack, check);

    Read::AssignStrings(&_realArchitectures, RA);
    Read::AssignText(&_architectureSetting, AS);
    Read::AssignText(&_perArchBuildSettingName, PABSN);
    Read::AssignText(&_byteOrder, BO);
    Read::AssignFlag(&_listInEnum, LIE);
    // A missing key leaves _sortNumber unset, so inherit can still fill it from the base.
    if (SN != nullptr) {
        _sortNumber = Read::Int32(SN);
    }

    return true;
}

bool Architecture::inherit(Specification::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    // The cast also picks the overload: passing base as it is would call this same function again
    // without end.
    return inherit(std::static_pointer_cast<Architecture>(base));
}

bool Architecture::inherit(shared_ptr const &base)
{
    if (!Specification::inherit(base)) {
        return false;
    }

    _realArchitectures = Inherit::Combine(_realArchitectures, base->_realArchitectures);
    _architectureSetting = Inherit::Override(_architectureSetting, base->_architectureSetting);
    _perArchBuildSettingName = Inherit::Override(_perArchBuildSettingName, base->_perArchBuildSettingName);
    _byteOrder = Inherit::Override(_byteOrder, base->_byteOrder);
    _listInEnum = Inherit::Override(_listInEnum, base->_listInEnum);
    _sortNumber = Inherit::Override(_sortNumber, base->_sortNumber);
    return true;
}

ext::optional<pbxsetting::Setting> Architecture::defaultSetting() const
{
    if (!_architectureSetting) {
        return ext::nullopt;
    }
    // A setting name without a list still gives a setting, with an empty value; only a missing
    // name gives none.
    std::string value = _realArchitectures ? pbxsetting::Type::FormatList(*_realArchitectures) : std::string();
    return pbxsetting::Setting::Create(*_architectureSetting, value);
}
