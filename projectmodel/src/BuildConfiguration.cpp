/*
 * Reads a build configuration from its dictionary: a name, a base file reference and a level of
 * settings. Object::parse goes first with check false and the same seen keys, and the caller's own
 * check value is used once, in Read::Complete. The base reference is then loaded through the
 * context before the settings are converted.
 */
#include <pbxproj/XC/BuildConfiguration.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace XC {

BuildConfiguration::BuildConfiguration() :
    Object(ISA::XCBuildConfiguration),
    _buildSettings(std::vector<pbxsetting::Setting>())
{
}

char const *BuildConfiguration::IsaName()
{
    return ISA::XCBuildConfiguration;
}

bool BuildConfiguration::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("BuildConfiguration", dictionary, seen);
    std::string baseConfigurationReferenceIdentifier;
    plist::Dictionary const *baseConfigurationReference = context.indirect<PBX::FileReference>(&unpack, "baseConfigurationReference", &baseConfigurationReferenceIdentifier);
    plist::Dictionary const *buildSettings = unpack.cast<plist::Dictionary>("buildSettings");
    plist::String const *name = unpack.cast<plist::String>("name");
    Read::Complete(context, &unpack, check);

    // Without a base reference the read goes on and the member stays null, but one that is found
    // and cannot be read fails the whole configuration.
    if (baseConfigurationReference != nullptr) {
        _baseConfigurationReference = context.parseObject(&context.fileReferences, baseConfigurationReferenceIdentifier, baseConfigurationReference);
        if (_baseConfigurationReference == nullptr) {
            return false;
        }
    }

    /* A key such as "OTHER_CFLAGS[arch=arm64]" is the setting OTHER_CFLAGS
     * under its condition, as in a configuration file. The keys' order
     * means nothing: the most specific matching key wins. */
    if (buildSettings != nullptr) {
        std::vector<pbxsetting::Setting> settings;
        settings.reserve(buildSettings->count());
        for (size_t n = 0; n < buildSettings->count(); n++) {
            // The value is not cast to a string first, so FromObject is given whatever kind of
            // object the key holds.
            pbxsetting::Value value = pbxsetting::Value::FromObject(buildSettings->value(n));
            settings.push_back(pbxsetting::Setting::FromKey(std::string(buildSettings->key(n)), value));
        }
        // Replaces the empty level made by the constructor, which stays when "buildSettings" is
        // missing or not a dictionary.
        _buildSettings = pbxsetting::Level(std::move(settings), pbxsetting::Level::Kind::Dictionary);
    }

    if (name != nullptr) {
        _name = name->value();
    }
    return true;
}

}
}
