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

bool BuildSettings::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("BuildSettings", dictionary, seen);
    auto O = unpack.cast<plist::Array>("Options");
    auto P = unpack.cast<plist::Array>("Properties");
    Read::Report(&unpack, check);

    /*
     * Specification files declare build settings under "Properties" as well
     * as "Options". Both go into one list: the properties first, then the
     * options, so an option replaces a property of its name, as it wins over
     * it in a build system's defaults.
     */
    if (P != nullptr) {
        Read::Options(P, &_options, &_optionIndex);
    }
    if (O != nullptr) {
        if (P != nullptr) {
            Read::AppendOptions(O, &_options, &_optionIndex);
        } else {
            Read::Options(O, &_options, &_optionIndex);
        }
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
