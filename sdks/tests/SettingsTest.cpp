/*
 * Checks the build settings that Manager, Platform and Target compute, from the developer root
 * down to a single SDK. Each level is looked at in two ways: RawSettings compares names, order and
 * unexpanded values, and an Environment made by EnvironmentOf shows what the expressions resolve
 * to, alone or under an override. Most tests open a developer root in a MemoryFilesystem through
 * Open, which also fails the test on any warning; the test of platform names parses a dictionary
 * instead.
 */
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Target.h>

#include "SDKTestSupport.h"

#include <libutil/MemoryFilesystem.h>
#include <pbxsetting/Environment.h>
#include <plist/plist.h>

#include <gtest/gtest.h>

using libutil::MemoryFilesystem;
using sdktest::KeyString;
using sdktest::KeyValue;
using sdktest::Plist;
using Settings = std::vector<std::pair<std::string, std::string>>;

namespace {

// Opens a developer root and expects the open to write nothing to standard error. The expectation
// isn't fatal, so the manager is returned and the test goes on even when a warning appeared.
std::shared_ptr<xcsdk::SDK::Manager> Open(MemoryFilesystem *filesystem, std::string const &path)
{
    // The capture has to be ended before the function returns, because a second one can't start
    // while it is active.
    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Manager> manager = xcsdk::SDK::Manager::Open(filesystem, path, ext::nullopt);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    return manager;
}

// Takes the levels from lowest to highest priority. Each is inserted in front of those before it,
// so a later level wins: with DEVELOPER_DIR set to /D in the first and /Other in the second, it
// resolves to /Other.
pbxsetting::Environment EnvironmentOf(std::vector<pbxsetting::Level> const &levels)
{
    pbxsetting::Environment environment;
    for (pbxsetting::Level const &level : levels) {
        environment.insertFront(level, false);
    }
    return environment;
}

/* A platform read from a dictionary alone: no manager, no folder. */
std::shared_ptr<xcsdk::SDK::Platform> PlatformNamed(std::string const &name)
{
    // Calling parse directly, without Open, leaves the platform with nothing but its name, so the
    // settings derived from that name can be tested without any files.
    auto dict = plist::Dictionary::New();
    dict->set("Name", plist::String::New(name));
    auto platform = std::make_shared<xcsdk::SDK::Platform>();
    platform->parse(dict.get());
    return platform;
}

}

TEST(SDKSettings, DeveloperRootLevel)
{
    MemoryFilesystem filesystem;
    // Other has a different identifier and is there to show that DT_TOOLCHAIN_DIR picks the
    // default toolchain rather than whichever is found first.
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Other.xctoolchain", KeyString("Identifier", "other"));
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/XcodeDefault.xctoolchain", KeyString("Identifier", "com.apple.dt.toolchain.XcodeDefault"));
    // The folders are ordered against their names: A holds macosx and B holds iphoneos.
    // AVAILABLE_PLATFORMS is expected as "iphoneos macosx", so it is sorted by name and not by
    // folder.
    sdktest::AddPlatform(&filesystem, "/D/Platforms/A.platform", KeyString("Name", "macosx") + KeyString("Description", "macOS"));
    sdktest::AddPlatform(&filesystem, "/D/Platforms/B.platform", KeyString("Name", "iphoneos") + KeyString("Description", "iOS"));
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");

    // The whole level is compared, so a setting that is added, removed or moved fails here.
    // DEVELOPER_DIR, DT_TOOLCHAIN_DIR and AVAILABLE_PLATFORMS are literals; the others keep their
    // references unexpanded, which is what lets them follow an override.
    EXPECT_EQ((Settings{
                  { "DEVELOPER_DIR", "/D" },
                  { "DEVELOPER_USR_DIR", "$(DEVELOPER_DIR)/usr" },
                  { "DEVELOPER_BIN_DIR", "$(DEVELOPER_DIR)/usr/bin" },
                  { "DEVELOPER_APPLICATIONS_DIR", "$(DEVELOPER_DIR)/Applications" },
                  { "DEVELOPER_FRAMEWORKS_DIR", "$(DEVELOPER_DIR)/Library/Frameworks" },
                  { "DEVELOPER_FRAMEWORKS_DIR_QUOTED", "$(DEVELOPER_DIR)/Library/Frameworks" },
                  { "DEVELOPER_LIBRARY_DIR", "$(DEVELOPER_DIR)/Library" },
                  { "DEVELOPER_TOOLS_DIR", "$(DEVELOPER_DIR)/Tools" },
                  { "DEVELOPER_SDK_DIR", "$(DEVELOPER_DIR)/Platforms/MacOSX.platform/Developer/SDKs" },
                  { "LEGACY_DEVELOPER_DIR", "$(DEVELOPER_DIR)/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer" },
                  { "DERIVED_DATA_DIR", "$(USER_LIBRARY_DIR)/Developer/Xcode/DerivedData" },
                  { "DT_TOOLCHAIN_DIR", "/D/Toolchains/XcodeDefault.xctoolchain" },
                  { "AVAILABLE_PLATFORMS", "iphoneos macosx" },
              }),
        sdktest::RawSettings(manager->computedSettings()));

    /* Expressions follow an override of DEVELOPER_DIR; literals do not. */
    pbxsetting::Level override({ pbxsetting::Setting::Create("DEVELOPER_DIR", std::string("/Other")) });
    // The same level is resolved with and without the override, so any difference between the two
    // results comes from DEVELOPER_DIR alone.
    pbxsetting::Environment base = EnvironmentOf({ manager->computedSettings() });
    pbxsetting::Environment overridden = EnvironmentOf({ manager->computedSettings(), override });

    struct Case {
        char const *name;
        char const *base;
        char const *overridden;
    };
    // DERIVED_DATA_DIR refers to USER_LIBRARY_DIR, which neither level sets. An unset reference
    // expands to nothing, which leaves /Developer/Xcode/DerivedData. DEVELOPER_SDK_DIR names
    // MacOSX.platform although the filesystem has only A and B, so it is plain text and not a
    // lookup. The ".." in LEGACY_DEVELOPER_DIR is kept as written.
    Case const cases[] = {
        { "DEVELOPER_BIN_DIR", "/D/usr/bin", "/Other/usr/bin" },
        { "DEVELOPER_SDK_DIR", "/D/Platforms/MacOSX.platform/Developer/SDKs", "/Other/Platforms/MacOSX.platform/Developer/SDKs" },
        { "LEGACY_DEVELOPER_DIR", "/D/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer", "/Other/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer" },
        { "DT_TOOLCHAIN_DIR", "/D/Toolchains/XcodeDefault.xctoolchain", "/D/Toolchains/XcodeDefault.xctoolchain" },
        { "AVAILABLE_PLATFORMS", "iphoneos macosx", "iphoneos macosx" },
        { "DERIVED_DATA_DIR", "/Developer/Xcode/DerivedData", "/Developer/Xcode/DerivedData" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.base, base.resolve(c.name));
        EXPECT_EQ(c.overridden, overridden.resolve(c.name));
    }
}

// The root has one toolchain that isn't the default and no Platforms folder. Opening it must still
// succeed, and without a warning.
TEST(SDKSettings, DeveloperRootLevelOfAnEmptyRoot)
{
    MemoryFilesystem filesystem;
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Other.xctoolchain", KeyString("Identifier", "other"));
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");
    pbxsetting::Environment environment = EnvironmentOf({ manager->computedSettings() });

    // The count matches the thirteen settings listed in the test above. It is needed because
    // resolve also gives an empty string for a setting that doesn't exist, so the two checks below
    // can't show by themselves that the settings are still there.
    EXPECT_EQ(13u, manager->computedSettings().settings().size());
    EXPECT_EQ("", environment.resolve("DT_TOOLCHAIN_DIR"));
    EXPECT_EQ("", environment.resolve("AVAILABLE_PLATFORMS"));
}

// Covers how a platform's name alone decides its deployment target setting, compiler flag, Swift
// prefix and effective name.
TEST(SDKSettings, PlatformPrefixWords)
{
    // In every row flagPrefix is flagName between "-" and "=", and environmentName equals
    // settingName. They have columns of their own because each is a separate setting.
    struct Case {
        std::string name;
        std::string settingName;
        std::string flagName;
        std::string flagPrefix;
        std::string environmentName;
        std::string swiftPrefix;
        std::string effectiveName;
    };
    // Known names map to shared words: iphonesimulator gives IPHONEOS for the setting, ios for
    // Swift, and ios plus "-simulator" in the flag. An unknown name stands for itself, so linux
    // gives mlinux-version-min. The simulator ending counts even then, and the name isn't
    // shortened: foosimulator gives mfoosimulator-simulator-version-min. macosx2 takes the macosx
    // words but has the suffix -macosx2, since only the exact name macosx has an empty one.
    // Matching is case-sensitive, so MacOSX is treated as unknown.
    Case const cases[] = {
        { "macosx", "MACOSX_DEPLOYMENT_TARGET", "mmacosx-version-min", "-mmacosx-version-min=", "MACOSX_DEPLOYMENT_TARGET", "macosx", "" },
        { "macosx2", "MACOSX_DEPLOYMENT_TARGET", "mmacosx-version-min", "-mmacosx-version-min=", "MACOSX_DEPLOYMENT_TARGET", "macosx", "-macosx2" },
        { "iphoneos", "IPHONEOS_DEPLOYMENT_TARGET", "mios-version-min", "-mios-version-min=", "IPHONEOS_DEPLOYMENT_TARGET", "ios", "-iphoneos" },
        { "iphonesimulator", "IPHONEOS_DEPLOYMENT_TARGET", "mios-simulator-version-min", "-mios-simulator-version-min=", "IPHONEOS_DEPLOYMENT_TARGET", "ios", "-iphonesimulator" },
        { "appletvos", "TVOS_DEPLOYMENT_TARGET", "mtvos-version-min", "-mtvos-version-min=", "TVOS_DEPLOYMENT_TARGET", "tvos", "-appletvos" },
        { "appletvsimulator", "TVOS_DEPLOYMENT_TARGET", "mtvos-simulator-version-min", "-mtvos-simulator-version-min=", "TVOS_DEPLOYMENT_TARGET", "tvos", "-appletvsimulator" },
        { "watchos", "WATCHOS_DEPLOYMENT_TARGET", "mwatchos-version-min", "-mwatchos-version-min=", "WATCHOS_DEPLOYMENT_TARGET", "watchos", "-watchos" },
        { "watchsimulator", "WATCHOS_DEPLOYMENT_TARGET", "mwatchos-simulator-version-min", "-mwatchos-simulator-version-min=", "WATCHOS_DEPLOYMENT_TARGET", "watchos", "-watchsimulator" },
        { "linux", "LINUX_DEPLOYMENT_TARGET", "mlinux-version-min", "-mlinux-version-min=", "LINUX_DEPLOYMENT_TARGET", "linux", "-linux" },
        { "foosimulator", "FOOSIMULATOR_DEPLOYMENT_TARGET", "mfoosimulator-simulator-version-min", "-mfoosimulator-simulator-version-min=", "FOOSIMULATOR_DEPLOYMENT_TARGET", "foosimulator", "-foosimulator" },
        { "mac", "MAC_DEPLOYMENT_TARGET", "mmac-version-min", "-mmac-version-min=", "MAC_DEPLOYMENT_TARGET", "mac", "-mac" },
        { "MacOSX", "MACOSX_DEPLOYMENT_TARGET", "mMacOSX-version-min", "-mMacOSX-version-min=", "MACOSX_DEPLOYMENT_TARGET", "MacOSX", "-MacOSX" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<xcsdk::SDK::Platform> platform = PlatformNamed(c.name);
        // The platform's level is the only one, so the reference to PLATFORM_NAME inside
        // EFFECTIVE_PLATFORM_NAME must be resolved from that same level.
        pbxsetting::Environment environment = EnvironmentOf({ platform->settings() });

        EXPECT_EQ(c.settingName, environment.resolve("DEPLOYMENT_TARGET_SETTING_NAME"));
        EXPECT_EQ(c.flagName, environment.resolve("DEPLOYMENT_TARGET_CLANG_FLAG_NAME"));
        EXPECT_EQ(c.flagPrefix, environment.resolve("DEPLOYMENT_TARGET_CLANG_FLAG_PREFIX"));
        EXPECT_EQ(c.environmentName, environment.resolve("DEPLOYMENT_TARGET_CLANG_ENV_NAME"));
        EXPECT_EQ(c.swiftPrefix, environment.resolve("SWIFT_PLATFORM_TARGET_PREFIX"));
        EXPECT_EQ(c.effectiveName, environment.resolve("EFFECTIVE_PLATFORM_NAME"));
        /* Without a manager the platform supports only itself. */
        EXPECT_EQ(c.name, environment.resolve("SUPPORTED_PLATFORMS"));
    }
}

TEST(SDKSettings, PlatformLevel)
{
    MemoryFilesystem filesystem;
    // This platform and the simulator share the family ios, while Lone has no family;
    // SUPPORTED_PLATFORMS depends on that.
    sdktest::AddPlatform(&filesystem, "/D/Platforms/iPhoneOS.platform",
        KeyString("Name", "iphoneos") + KeyString("Description", "iOS") + KeyString("FamilyIdentifier", "ios"));
    // The two build keys differ so that the source of PLATFORM_PRODUCT_BUILD_VERSION can be seen:
    // the expected value is 42, taken from BuildVersion. The simulator's record has only
    // ProductBuildVersion, and its setting is expected to be empty, so there is no fallback from
    // one key to the other.
    filesystem.addFile("/D/Platforms/iPhoneOS.platform/version.plist", Plist(KeyString("BuildVersion", "42") + KeyString("ProductBuildVersion", "21C52")));
    sdktest::AddPlatform(&filesystem, "/D/Platforms/iPhoneSimulator.platform",
        KeyString("Name", "iphonesimulator") + KeyString("Description", "iOS Simulator") + KeyString("FamilyIdentifier", "ios"));
    filesystem.addFile("/D/Platforms/iPhoneSimulator.platform/version.plist", Plist(KeyString("ProductBuildVersion", "21C52")));
    sdktest::AddPlatform(&filesystem, "/D/Platforms/Lone.platform", KeyString("Name", "lone"));
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");
    // The fixed indices below need exactly three platforms in the manager's order. Lone comes
    // first, although its name sorts after iphoneos.
    ASSERT_EQ(3u, manager->platforms().size());
    std::shared_ptr<xcsdk::SDK::Platform> lone = manager->platforms()[0];
    std::shared_ptr<xcsdk::SDK::Platform> device = manager->platforms()[1];
    std::shared_ptr<xcsdk::SDK::Platform> simulator = manager->platforms()[2];

    // PLATFORM_DEVELOPER_LIBRARY_DIR is based on DEVELOPER_DIR, unlike the other developer
    // folders, which are based on PLATFORM_DIR. It therefore resolves fully only when a level that
    // sets DEVELOPER_DIR is present too.
    EXPECT_EQ((Settings{
                  { "PLATFORM_NAME", "iphoneos" },
                  { "PLATFORM_DISPLAY_NAME", "iOS" },
                  { "PLATFORM_DIR", "/D/Platforms/iPhoneOS.platform" },
                  { "PLATFORM_DEVELOPER_USR_DIR", "$(PLATFORM_DIR)/Developer/usr" },
                  { "PLATFORM_DEVELOPER_BIN_DIR", "$(PLATFORM_DIR)/Developer/usr/bin" },
                  { "PLATFORM_DEVELOPER_APPLICATIONS_DIR", "$(PLATFORM_DIR)/Developer/Applications" },
                  { "PLATFORM_DEVELOPER_LIBRARY_DIR", "$(DEVELOPER_DIR)/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer/Library" },
                  { "PLATFORM_DEVELOPER_SDK_DIR", "$(PLATFORM_DIR)/Developer/SDKs" },
                  { "PLATFORM_DEVELOPER_TOOLS_DIR", "$(PLATFORM_DIR)/Developer/Tools" },
                  { "PLATFORM_PRODUCT_BUILD_VERSION", "42" },
                  { "DEPLOYMENT_TARGET_SETTING_NAME", "IPHONEOS_DEPLOYMENT_TARGET" },
                  { "DEPLOYMENT_TARGET_CLANG_FLAG_NAME", "mios-version-min" },
                  { "DEPLOYMENT_TARGET_CLANG_FLAG_PREFIX", "-mios-version-min=" },
                  { "DEPLOYMENT_TARGET_CLANG_ENV_NAME", "IPHONEOS_DEPLOYMENT_TARGET" },
                  { "SWIFT_PLATFORM_TARGET_PREFIX", "ios" },
                  { "EFFECTIVE_PLATFORM_NAME", "-$(PLATFORM_NAME)" },
                  { "SUPPORTED_PLATFORMS", "iphoneos iphonesimulator" },
              }),
        sdktest::RawSettings(device->settings()));

    struct Case {
        char const *name;
        std::shared_ptr<xcsdk::SDK::Platform> platform;
        char const *displayName;
        char const *buildVersion;
        char const *supported;
    };
    // The simulator lists both members of its family, itself included. Lone shows the bare case:
    // its display name is empty instead of falling back to the name, and it supports only itself.
    Case const cases[] = {
        { "family member", simulator, "iOS Simulator", "", "iphoneos iphonesimulator" },
        { "no family, no description, no version record", lone, "", "", "lone" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        pbxsetting::Environment environment = EnvironmentOf({ c.platform->settings() });
        EXPECT_EQ(c.displayName, environment.resolve("PLATFORM_DISPLAY_NAME"));
        EXPECT_EQ(c.buildVersion, environment.resolve("PLATFORM_PRODUCT_BUILD_VERSION"));
        EXPECT_EQ(c.supported, environment.resolve("SUPPORTED_PLATFORMS"));
    }

    /* Platform folders follow an override of PLATFORM_DIR. */
    pbxsetting::Environment environment = EnvironmentOf({
        device->settings(),
        pbxsetting::Level({ pbxsetting::Setting::Create("PLATFORM_DIR", std::string("/P")), pbxsetting::Setting::Create("DEVELOPER_DIR", std::string("/D")) }),
    });
    // PLATFORM_DIR changes from the device's own folder to /P, and the reference in the device's
    // level picks that up.
    EXPECT_EQ("/P/Developer/usr/bin", environment.resolve("PLATFORM_DEVELOPER_BIN_DIR"));
    // The library folder ignores /P and starts at /D. The override level has to supply
    // DEVELOPER_DIR, since the platform's level doesn't define it.
    EXPECT_EQ("/D/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer/Library", environment.resolve("PLATFORM_DEVELOPER_LIBRARY_DIR"));
}

TEST(SDKSettings, SDKLevel)
{
    MemoryFilesystem filesystem;
    // The three toolchains differ in their identifier: a usual one, none at all, and one with a
    // space in it.
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/XcodeDefault.xctoolchain", KeyString("Identifier", "com.apple.dt.toolchain.XcodeDefault"));
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Anonymous.xctoolchain", KeyString("DisplayName", "No identifier"));
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Odd.xctoolchain", KeyString("Identifier", "odd name"));
    std::string const sdks = "/D/Platforms/P.platform/Developer/SDKs";
    sdktest::AddPlatform(&filesystem, "/D/Platforms/P.platform", KeyString("Name", "p"));
    // The list names two toolchains by folder name without extension and one by identifier, so
    // both forms of reference are covered.
    sdktest::AddSDK(&filesystem, sdks + "/Full.sdk",
        KeyString("CanonicalName", "p2.0")
        + KeyValue("Toolchains", "<array><string>Odd</string><string>Anonymous</string><string>com.apple.dt.toolchain.XcodeDefault</string></array>"));
    // The build version of an SDK comes from this file inside its folder, not from
    // SDKSettings.plist.
    filesystem.addFile(sdks + "/Full.sdk/System/Library/CoreServices/SystemVersion.plist", Plist(KeyString("ProductBuildVersion", "2B7")));
    // Bare has no canonical name, no SystemVersion.plist and an empty toolchain list.
    sdktest::AddSDK(&filesystem, sdks + "/Bare.sdk", KeyValue("Toolchains", "<array/>"));
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, "/D");
    // Both targets must exist before they are indexed. Bare is at 0 because an SDK without a
    // canonical name sorts ahead of named ones.
    ASSERT_EQ(2u, manager->platforms().at(0)->targets().size());
    std::shared_ptr<xcsdk::SDK::Target> bare = manager->platforms()[0]->targets()[0];
    std::shared_ptr<xcsdk::SDK::Target> full = manager->platforms()[0]->targets()[1];

    // TOOLCHAINS holds identifiers in the order of the SDK's list, whatever form the reference
    // took: Odd becomes "odd name". Its space is escaped with a backslash so that the list still
    // splits into two words and not three. Anonymous has no identifier to write and is left out.
    EXPECT_EQ((Settings{
                  { "SDK_NAME", "p2.0" },
                  { "SDK_DIR", sdks + "/Full.sdk" },
                  { "SDK_PRODUCT_BUILD_VERSION", "2B7" },
                  { "TOOLCHAINS", "odd\\ name com.apple.dt.toolchain.XcodeDefault" },
              }),
        sdktest::RawSettings(full->settings()));

    // Missing data resolves to empty strings, while SDK_DIR still holds the path, because it comes
    // from the folder and not from a key.
    pbxsetting::Environment environment = EnvironmentOf({ bare->settings() });
    EXPECT_EQ("", environment.resolve("SDK_NAME"));
    EXPECT_EQ(sdks + "/Bare.sdk", environment.resolve("SDK_DIR"));
    EXPECT_EQ("", environment.resolve("SDK_PRODUCT_BUILD_VERSION"));
    EXPECT_EQ("", environment.resolve("TOOLCHAINS"));
}
