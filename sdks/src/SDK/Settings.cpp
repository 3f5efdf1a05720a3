/*
 * The settings levels that the developer directory, a platform and an SDK
 * contribute to a build. Literal values are taken as they are; expression
 * values keep their references, so overriding DEVELOPER_DIR or PLATFORM_DIR
 * in a higher level moves every setting derived from it.
 */

#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/PlatformVersion.h>
#include <xcsdk/SDK/Product.h>
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Toolchain.h>

#include <pbxsetting/Type.h>

#include <cctype>

namespace xcsdk {
namespace SDK {

namespace {

// For paths and names found on disk or in records: the value is not parsed, so it cannot turn into
// a reference by accident.
pbxsetting::Setting Literal(std::string const &name, std::string const &value)
{
    return pbxsetting::Setting::Create(name, value);
}

// For values that must follow other settings: each $(NAME) is looked up when the setting is
// evaluated, not here.
pbxsetting::Setting Expression(std::string const &name, std::string const &value)
{
    return pbxsetting::Setting::Parse(name, value);
}

pbxsetting::Setting List(std::string const &name, std::vector<std::string> const &words)
{
    return pbxsetting::Setting::Create(name, pbxsetting::Type::FormatList(words));
}

std::string UpperCase(std::string text)
{
    for (char &c : text) {
        // The cast to unsigned char is needed because toupper is undefined for negative values,
        // which a plain char holds for bytes above 127 where char is signed.
        c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

bool StartsWith(std::string const &text, std::string const &prefix)
{
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

bool EndsWith(std::string const &text, std::string const &suffix)
{
    // The size test must come first: with a shorter text the unsigned subtraction would wrap round
    // to a huge position and compare would throw.
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

/* The words a platform's name gives to its deployment-target settings. */
struct PlatformWords {
    std::string flag;        /* in the compiler flag names */
    std::string setting;     /* stem of the deployment-target setting name */
    std::string environment; /* stem of the deployment-target environment name */
    std::string swift;       /* SWIFT_PLATFORM_TARGET_PREFIX */
};

// Maps a platform name to its words by prefix, so that a device platform and its simulator share a
// row. For "iphonesimulator" the "iphone" row gives "ios" and "IPHONEOS", and the ending then
// makes the flag word "ios-simulator".
PlatformWords WordsOf(std::string const &name)
{
    static struct {
        char const *prefix;
        PlatformWords words;
    } const rows[] = {
        { "macosx", { "macosx", "MACOSX", "MACOSX", "macosx" } },
        { "iphone", { "ios", "IPHONEOS", "IPHONEOS", "ios" } },
        { "appletv", { "tvos", "TVOS", "TVOS", "tvos" } },
        { "watch", { "watchos", "WATCHOS", "WATCHOS", "watchos" } },
    };

    // The fallback for a name that no row matches: the name itself, in upper case for the two
    // setting stems.
    PlatformWords words = { name, UpperCase(name), UpperCase(name), name };
    for (auto const &row : rows) {
        if (StartsWith(name, row.prefix)) {
            words = row.words;
            // No prefix in the table begins another, so at most one row can match and the order of
            // rows does not matter.
            break;
        }
    }
    // Tests the platform name, not the words, since a matching row has replaced them. Only the
    // compiler flag differs for a simulator; the setting, environment and Swift words stay those
    // of the device.
    if (EndsWith(name, "simulator")) {
        words.flag += "-simulator";
    }
    return words;
}

}

pbxsetting::Level Manager::computedSettings() const
{
    // An identifier is not a path, so no filesystem is passed and no link is followed. The result
    // is null when that toolchain is not installed, and DT_TOOLCHAIN_DIR is then empty.
    std::shared_ptr<Toolchain> defaultToolchain = findToolchain(nullptr, Toolchain::DefaultIdentifier());

    // Names come out in the manager's order, which is by platform description.
    std::vector<std::string> platformNames;
    for (std::shared_ptr<Platform> const &platform : _platforms) {
        platformNames.push_back(platform->name());
    }

    // DEVELOPER_DIR is the literal root that most of the others refer to. USER_LIBRARY_DIR is not
    // set in this level, so DERIVED_DATA_DIR depends on another level to supply it.
    return pbxsetting::Level({
        Literal("DEVELOPER_DIR", _path),
        Expression("DEVELOPER_USR_DIR", "$(DEVELOPER_DIR)/usr"),
        Expression("DEVELOPER_BIN_DIR", "$(DEVELOPER_DIR)/usr/bin"),
        Expression("DEVELOPER_APPLICATIONS_DIR", "$(DEVELOPER_DIR)/Applications"),
        Expression("DEVELOPER_FRAMEWORKS_DIR", "$(DEVELOPER_DIR)/Library/Frameworks"),
        Expression("DEVELOPER_FRAMEWORKS_DIR_QUOTED", "$(DEVELOPER_DIR)/Library/Frameworks"),
        Expression("DEVELOPER_LIBRARY_DIR", "$(DEVELOPER_DIR)/Library"),
        Expression("DEVELOPER_TOOLS_DIR", "$(DEVELOPER_DIR)/Tools"),
        Expression("DEVELOPER_SDK_DIR", "$(DEVELOPER_DIR)/Platforms/MacOSX.platform/Developer/SDKs"),
        Expression("LEGACY_DEVELOPER_DIR", "$(DEVELOPER_DIR)/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer"),
        Expression("DERIVED_DATA_DIR", "$(USER_LIBRARY_DIR)/Developer/Xcode/DerivedData"),
        Literal("DT_TOOLCHAIN_DIR", defaultToolchain != nullptr ? defaultToolchain->path() : std::string()),
        List("AVAILABLE_PLATFORMS", platformNames),
    });
}

// Call this only once the manager is fully open: the family lookup below walks the manager's
// platform list, which is filled last.
pbxsetting::Level Platform::settings() const
{
    PlatformWords words = WordsOf(_name);

    std::string buildVersion;
    if (_platformVersion != nullptr && _platformVersion->buildVersion()) {
        buildVersion = *_platformVersion->buildVersion();
    }

    std::vector<std::string> supportedPlatforms;
    std::shared_ptr<Manager> manager = _manager.lock();
    if (manager != nullptr && _familyIdentifier) {
        for (std::shared_ptr<Platform> const &platform : manager->platforms()) {
            // The platform finds itself here too, so it needs no separate entry. If iphoneos and
            // iphonesimulator carry the same family identifier, each of them lists both.
            if (platform->familyIdentifier() == _familyIdentifier) {
                supportedPlatforms.push_back(platform->name());
            }
        }
    } else {
        // Without a family, or when the manager is already gone, the platform supports just
        // itself.
        supportedPlatforms.push_back(_name);
    }

    // For "iphonesimulator" this gives IPHONEOS_DEPLOYMENT_TARGET, the prefix
    // "-mios-simulator-version-min=" and the effective name "-iphonesimulator"; for "macosx" the
    // effective name is empty. PLATFORM_DEVELOPER_LIBRARY_DIR hangs from DEVELOPER_DIR, so
    // overriding PLATFORM_DIR does not move it.
    return pbxsetting::Level({
        Literal("PLATFORM_NAME", _name),
        Literal("PLATFORM_DISPLAY_NAME", _description.value_or(std::string())),
        Literal("PLATFORM_DIR", _path),
        Expression("PLATFORM_DEVELOPER_USR_DIR", "$(PLATFORM_DIR)/Developer/usr"),
        Expression("PLATFORM_DEVELOPER_BIN_DIR", "$(PLATFORM_DIR)/Developer/usr/bin"),
        Expression("PLATFORM_DEVELOPER_APPLICATIONS_DIR", "$(PLATFORM_DIR)/Developer/Applications"),
        Expression("PLATFORM_DEVELOPER_LIBRARY_DIR", "$(DEVELOPER_DIR)/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer/Library"),
        Expression("PLATFORM_DEVELOPER_SDK_DIR", "$(PLATFORM_DIR)/Developer/SDKs"),
        Expression("PLATFORM_DEVELOPER_TOOLS_DIR", "$(PLATFORM_DIR)/Developer/Tools"),
        Literal("PLATFORM_PRODUCT_BUILD_VERSION", buildVersion),
        Literal("DEPLOYMENT_TARGET_SETTING_NAME", words.setting + "_DEPLOYMENT_TARGET"),
        Literal("DEPLOYMENT_TARGET_CLANG_FLAG_NAME", "m" + words.flag + "-version-min"),
        Literal("DEPLOYMENT_TARGET_CLANG_FLAG_PREFIX", "-m" + words.flag + "-version-min="),
        Literal("DEPLOYMENT_TARGET_CLANG_ENV_NAME", words.environment + "_DEPLOYMENT_TARGET"),
        Literal("SWIFT_PLATFORM_TARGET_PREFIX", words.swift),
        Expression("EFFECTIVE_PLATFORM_NAME", _name == "macosx" ? "" : "-$(PLATFORM_NAME)"),
        List("SUPPORTED_PLATFORMS", supportedPlatforms),
    });
}

pbxsetting::Level Target::settings() const
{
    std::string buildVersion;
    if (_product != nullptr && _product->buildVersion()) {
        buildVersion = *_product->buildVersion();
    }

    // Keeps the order of the SDK's toolchains and any repeats. A toolchain without an identifier
    // is left out, as there is nothing to name it by.
    std::vector<std::string> toolchainIdentifiers;
    for (std::shared_ptr<Toolchain> const &toolchain : _toolchains) {
        if (toolchain->identifier()) {
            toolchainIdentifiers.push_back(*toolchain->identifier());
        }
    }

    return pbxsetting::Level({
        Literal("SDK_NAME", _canonicalName.value_or(std::string())),
        Literal("SDK_DIR", _path),
        Literal("SDK_PRODUCT_BUILD_VERSION", buildVersion),
        List("TOOLCHAINS", toolchainIdentifiers),
    });
}

}
}
