/*
 * Reads build system specifications and turns their declarations into a level of default settings.
 * Options and properties are kept as two lists, each with an index of its own, and parse and
 * inherit treat them alike but apart. They meet in defaultSettings, which joins the defaults of
 * both in a fixed order.
 */
#include <pbxspec/PBX/BuildSystem.h>
#include <pbxspec/Inherit.h>

#include "Read.h"

using pbxspec::PBX::BuildSystem;

BuildSystem::BuildSystem()
{
}

BuildSystem::~BuildSystem()
{
}

BuildSystem::shared_ptr BuildSystem::Parse(Context const *context, plist::Dictionary const *dictionary)
{
    return ParseAs<BuildSystem>(context, dictionary);
}

bool BuildSystem::parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Specification::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("BuildSystem", dictionary, seen);
    auto O = unpack.cast<plist::Array>("Options");
    auto P = unpack.cast<plist::Array>("Properties");
    auto DP = unpack.cast<plist::Array>("DeletedProperties");
    Read::Report(&unpack, check);

    if (O != nullptr) {
        Read::Options(O, &_options, &_optionIndex);
    }
    if (P != nullptr) {
        Read::Options(P, &_properties, &_propertyIndex);
    }
    if (DP != nullptr) {
        std::vector<std::string> names = Read::Strings(DP);
        // The set drops repeated names and the order of the array.
        _deletedProperties = std::unordered_set<std::string>(names.begin(), names.end());
    }
    return true;
}

bool BuildSystem::inherit(Specification::shared_ptr const &base)
{
    if (base == nullptr || base->type() != Type()) {
        return false;
    }
    return inherit(std::static_pointer_cast<BuildSystem>(base));
}

bool BuildSystem::inherit(shared_ptr const &base)
{
    if (!Specification::inherit(base)) {
        return false;
    }
    // The index is passed along with its list so that both change together.
    _options = Inherit::Combine(_options, base->_options, &_optionIndex, base->_optionIndex);
    _properties = Inherit::Combine(_properties, base->_properties, &_propertyIndex, base->_propertyIndex);
    _deletedProperties = Inherit::Combine(_deletedProperties, base->_deletedProperties);
    return true;
}

static void AppendDefaults(std::vector<pbxsetting::Setting> *settings, ext::optional<pbxspec::PBX::PropertyOption::vector> const &options)
{
    if (!options) {
        return;
    }
    for (pbxspec::PBX::PropertyOption::shared_ptr const &option : *options) {
        // An option without a default adds nothing, so fewer settings than options may come out.
        if (ext::optional<pbxsetting::Setting> setting = option->defaultSetting()) {
            settings->push_back(std::move(*setting));
        }
    }
}

pbxsetting::Level BuildSystem::defaultSettings() const
{
    std::vector<pbxsetting::Setting> settings;
    // Properties go first so that an option of the same name wins. With property defaults A=1 and
    // B=2 and an option default A=3, the level is built from A=1, B=2, A=3.
    AppendDefaults(&settings, _properties);
    AppendDefaults(&settings, _options);
    return pbxsetting::Level(std::move(settings));
}
