#include <pbxspec/PBX/BuildSettings.h>

#include "Read.h"

using pbxspec::PBX::BuildSettings;

BuildSettings::BuildSettings()
{
}

BuildSettings::~BuildSettings()
{
}

BuildSettings::shared_ptr BuildSettings::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<BuildSettings>(context, dictionary);
}

bool BuildSettings::parse(Context const *context, plist::Dictionary const *dictionary, std::unordered_set<std::string> *seen, bool check)
{
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("BuildSettings", dictionary, seen);
    auto O = unpack.cast<plist::Array>("Options");
    Read::Report(&unpack, check);

    if (O != nullptr) {
        Read::Options(O, &_options, &_optionIndex);
    }
    return true;
}

bool BuildSettings::inherit(Specification::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<BuildSettings>(base));
}

bool BuildSettings::inherit(shared_ptr const &base)
{
    if (!Specification::inherit(base)) {
        return false;
    }
    _options = Inherit::Combine(_options, base->_options, &_optionIndex, base->_optionIndex);
    return true;
}
