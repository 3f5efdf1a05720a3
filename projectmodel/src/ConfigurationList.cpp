/*
 * Reads a configuration list: the build configurations of its owner and the name of the default
 * one. Each configuration is loaded through the context, in the order of the array, after the
 * list's own keys have been read. A failure in any of them fails the list.
 */
#include <pbxproj/XC/ConfigurationList.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace XC {

ConfigurationList::ConfigurationList() :
    Object(ISA::XCConfigurationList),
    _defaultConfigurationIsVisible(false)
{
}

char const *ConfigurationList::IsaName()
{
    return ISA::XCConfigurationList;
}

bool ConfigurationList::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("ConfigurationList", dictionary, seen);
    // The name is stored as text and not matched against the configurations, so it may name none
    // of them.
    plist::String const *defaultConfigurationName = unpack.cast<plist::String>("defaultConfigurationName");
    std::unique_ptr<plist::Boolean> defaultConfigurationIsVisible = unpack.coerce<plist::Boolean>("defaultConfigurationIsVisible");
    plist::Array const *buildConfigurations = unpack.cast<plist::Array>("buildConfigurations");
    Read::Complete(context, &unpack, check);

    if (defaultConfigurationName != nullptr) {
        _defaultConfigurationName = defaultConfigurationName->value();
    }
    if (defaultConfigurationIsVisible != nullptr) {
        _defaultConfigurationIsVisible = defaultConfigurationIsVisible->value();
    }

    if (buildConfigurations != nullptr) {
        std::string identifier;
        for (size_t n = 0; n < buildConfigurations->count(); n++) {
            plist::Dictionary const *object = context.get<BuildConfiguration>(buildConfigurations->value(n), &identifier);
            // An entry that does not lead to a build configuration is passed over without failing
            // the list, so the list can be shorter than the array.
            if (object == nullptr) {
                continue;
            }
            BuildConfiguration::shared_ptr configuration = context.parseObject(&context.buildConfigurations, identifier, object);
            // Here the object exists but its read failed, for instance because its base file
            // reference could not be loaded.
            if (configuration == nullptr) {
                return false;
            }
            _buildConfigurations.push_back(std::move(configuration));
        }
    }
    return true;
}

}
}
