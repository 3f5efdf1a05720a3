/*
 * Builds the fixed default levels from literal tables, the process environment and the user's
 * account facts. Most derived folders are stored as references rather than finished paths, so they
 * resolve only when an environment looks them up, and may name settings of another level. An
 * override in a level of higher priority therefore also reaches the settings built from it.
 */
#include <pbxsetting/DefaultSettings.h>

#include <libutil/FSUtil.h>
#include <process/Context.h>
#include <process/User.h>

namespace pbxsetting {

std::vector<Level> DefaultSettings::Levels(process::User const *user, process::Context const *context)
{
    // The order is the priority when the levels are inserted in this order from front to back: a
    // process variable named XCODE_VERSION_ACTUAL then wins over the value from Build.
    return {
        Environment(user, context),
        Internal(),
        Local(),
        System(),
        Architecture(),
        Build(),
    };
}

// Both pointers must be non-null. The level is of the default kind List, where the last matching
// setting wins, so the order of the additions below decides between equal names.
Level DefaultSettings::Environment(process::User const *user, process::Context const *context)
{
    std::vector<Setting> settings;
    for (auto const &variable : context->environmentVariables()) {
        if (variable.first.empty() || variable.first[0] != '_') {
            // Create keeps the text literal: a variable holding "$(X)" yields those four
            // characters, not a reference.
            settings.push_back(Setting::Create(variable.first, variable.second));
        }
    }

    // Added after the variables so that the account's facts win over process variables of the same
    // name, such as a USER that was set differently.
    settings.push_back(Setting::Create("UID", user->userID()));
    settings.push_back(Setting::Create("USER", user->userName()));
    settings.push_back(Setting::Create("GID", user->groupID()));
    settings.push_back(Setting::Create("GROUP", user->groupName()));
    // Without a known home folder, a HOME from the process environment stays in force; if there is
    // none either, the folders below lose their prefix unless another level sets HOME.
    if (user->homeDirectory()) {
        settings.push_back(Setting::Create("HOME", *user->homeDirectory()));
    }
    settings.push_back(Setting::Parse("USER_APPS_DIR", "$(HOME)/Applications"));
    settings.push_back(Setting::Parse("USER_LIBRARY_DIR", "$(HOME)/Library"));

    /* The cache folder is taken as it is (its text is no setting's), while
     * the version in the name is the build level's XCODE_PRODUCT_BUILD_VERSION,
     * so that no resolved value keeps a reference. */
    std::string cacheRoot = libutil::FSUtil::NormalizePath(UserCacheDirectory(user, context) + "/com.apple.DeveloperTools/6.4-");
    // Joined from pieces because parsing the whole text would turn a "$" in the folder's path into
    // a reference. With the cache folder /home/u/.cache and the version from Build, it resolves to
    // /home/u/.cache/com.apple.DeveloperTools/6.4-7C68/Xcode.
    settings.push_back(Setting::Create("CACHE_ROOT",
        Value::String(cacheRoot) + Value::Variable("XCODE_PRODUCT_BUILD_VERSION") + Value::String("/Xcode")));
    settings.push_back(Setting::Parse("TEMP_FILES_DIR", "$(TEMP_DIR)"));

    return Level(std::move(settings));
}

Level DefaultSettings::Internal()
{
    // Order does not matter here, as references resolve at lookup: APPLE_INTERNAL_TOOLS goes
    // through APPLE_INTERNAL_DEVELOPER_DIR and APPLE_INTERNAL_DIR to
    // /AppleInternal/Developer/Tools.
    return Level(std::vector<Setting> {
        Setting::Parse("APPLE_INTERNAL_DEVELOPER_DIR", "$(APPLE_INTERNAL_DIR)/Developer"),
        Setting::Parse("APPLE_INTERNAL_DIR", "/AppleInternal"),
        Setting::Parse("APPLE_INTERNAL_DOCUMENTATION_DIR", "$(APPLE_INTERNAL_DIR)/Documentation"),
        Setting::Parse("APPLE_INTERNAL_LIBRARY_DIR", "$(APPLE_INTERNAL_DIR)/Library"),
        Setting::Parse("APPLE_INTERNAL_TOOLS", "$(APPLE_INTERNAL_DEVELOPER_DIR)/Tools"),
    });
}

Level DefaultSettings::Local()
{
    return Level(std::vector<Setting> {
        Setting::Create("LOCAL_ADMIN_APPS_DIR", "/Applications/Utilities"),
        Setting::Create("LOCAL_APPS_DIR", "/Applications"),
        Setting::Create("LOCAL_DEVELOPER_DIR", "/Library/Developer"),
        Setting::Create("LOCAL_LIBRARY_DIR", "/Library"),
    });
}

Level DefaultSettings::System()
{
    // None of the fixed tables sets DEVELOPER_DIR or the other DEVELOPER_ names used here. Where
    // no level supplies them they resolve to the empty text, so SYSTEM_DEVELOPER_UTILITIES_DIR
    // becomes /Applications/Utilities. The operating-system facts at the end are constants, not
    // read from the running machine.
    return Level(std::vector<Setting> {
        Setting::Parse("SYSTEM_ADMIN_APPS_DIR", "/Applications/Utilities"),
        Setting::Parse("SYSTEM_APPS_DIR", "/Applications"),
        Setting::Parse("SYSTEM_CORE_SERVICES_DIR", "/System/Library/CoreServices"),
        Setting::Parse("SYSTEM_DEMOS_DIR", "/Applications/Extras"),
        Setting::Parse("SYSTEM_DEVELOPER_APPS_DIR", "$(DEVELOPER_APPLICATIONS_DIR)"),
        Setting::Parse("SYSTEM_DEVELOPER_BIN_DIR", "$(DEVELOPER_BIN_DIR)"),
        Setting::Parse("SYSTEM_DEVELOPER_DEMOS_DIR", "$(DEVELOPER_DIR)/Applications/Utilities/Built Examples"),
        Setting::Parse("SYSTEM_DEVELOPER_DIR", "$(DEVELOPER_DIR)"),
        Setting::Parse("SYSTEM_DEVELOPER_DOC_DIR", "$(DEVELOPER_DIR)/ADC Reference Library"),
        Setting::Parse("SYSTEM_DEVELOPER_GRAPHICS_TOOLS_DIR", "$(DEVELOPER_DIR)/Applications/Graphics Tools"),
        Setting::Parse("SYSTEM_DEVELOPER_JAVA_TOOLS_DIR", "$(DEVELOPER_DIR)/Applications/Java Tools"),
        Setting::Parse("SYSTEM_DEVELOPER_PERFORMANCE_TOOLS_DIR", "$(DEVELOPER_DIR)/Applications/Performance Tools"),
        Setting::Parse("SYSTEM_DEVELOPER_RELEASENOTES_DIR", "$(DEVELOPER_DIR)/ADC Reference Library/releasenotes"),
        Setting::Parse("SYSTEM_DEVELOPER_TOOLS", "$(DEVELOPER_TOOLS_DIR)"),
        Setting::Parse("SYSTEM_DEVELOPER_TOOLS_DOC_DIR", "$(DEVELOPER_DIR)/ADC Reference Library/documentation/DeveloperTools"),
        Setting::Parse("SYSTEM_DEVELOPER_TOOLS_RELEASENOTES_DIR", "$(DEVELOPER_DIR)/ADC Reference Library/releasenotes/DeveloperTools"),
        Setting::Parse("SYSTEM_DEVELOPER_USR_DIR", "$(DEVELOPER_USR_DIR)"),
        Setting::Parse("SYSTEM_DEVELOPER_UTILITIES_DIR", "$(DEVELOPER_DIR)/Applications/Utilities"),
        Setting::Parse("SYSTEM_DOCUMENTATION_DIR", "/Library/Documentation"),
        Setting::Parse("SYSTEM_LIBRARY_DIR", "/System/Library"),
        Setting::Create("OS", "MACOS"),
        Setting::Create("MAC_OS_X_PRODUCT_BUILD_VERSION", "14E46"),
        Setting::Create("MAC_OS_X_VERSION_ACTUAL", "101101"),
        Setting::Create("MAC_OS_X_VERSION_MAJOR", "101100"),
        Setting::Create("MAC_OS_X_VERSION_MINOR", "1001"),
    });
}

Level DefaultSettings::Architecture()
{
    // Constants as well: the host's processor is not queried, so these values are the same on
    // every machine.
    return Level(std::vector<Setting> {
        Setting::Create("NATIVE_ARCH_32_BIT", "i386"),
        Setting::Create("NATIVE_ARCH_64_BIT", "x86_64"),
        Setting::Create("NATIVE_ARCH_ACTUAL", "x86_64"),
    });
}

Level DefaultSettings::Build()
{
    // XCODE_PRODUCT_BUILD_VERSION also forms part of CACHE_ROOT, so changing it moves the cache
    // folder.
    return Level(std::vector<Setting> {
        Setting::Create("XCODE_PRODUCT_BUILD_VERSION", "7C68"),
        Setting::Create("XCODE_VERSION_ACTUAL", "0720"),
        Setting::Create("XCODE_VERSION_MAJOR", "0700"),
        Setting::Create("XCODE_VERSION_MINOR", "0720"),
        Setting::Parse("XCODE_APP_SUPPORT_DIR", "$(DEVELOPER_LIBRARY_DIR)/Xcode"),
    });
}

}
