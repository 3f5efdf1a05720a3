/*
 * Opens platform folders that exist only in a MemoryFilesystem and compares what
 * xcsdk::SDK::Platform reports with the property lists put there. The tests write their files with
 * the sdktest helpers, open the folder through OpenPlatform, then query the result. Text written
 * to standard error during the open is captured, and where a test compares it, the comparison is
 * exact, so wording, order and newlines of the warnings all count. Filesystem and manager are made
 * afresh for each open, so no test depends on another.
 */
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/PlatformVersion.h>
#include <xcsdk/SDK/Target.h>

#include "SDKTestSupport.h"

#include <libutil/MemoryFilesystem.h>
#include <plist/plist.h>

#include <gtest/gtest.h>

#include <algorithm>

using libutil::MemoryFilesystem;
using sdktest::KeyString;
using sdktest::KeyValue;
using sdktest::Plist;

namespace {

// Opens `path` and hands back whatever Platform::Open returns, null included, so callers check the
// pointer before using it. The manager is created here and this function drops its own reference
// on return.
std::shared_ptr<xcsdk::SDK::Platform> OpenPlatform(MemoryFilesystem *filesystem, std::string const &path, std::string *errors = nullptr)
{
    auto manager = std::make_shared<xcsdk::SDK::Manager>();
    // The capture must be ended by GetCapturedStderr before another begins, because gtest allows a
    // single stderr capturer at a time. Keeping both calls around the open also limits the text to
    // what the open itself wrote.
    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Platform> platform = xcsdk::SDK::Platform::Open(filesystem, manager, path);
    std::string text = testing::internal::GetCapturedStderr();
    // A caller that passes no `errors` discards the text, so such a test says nothing about
    // warnings.
    if (errors != nullptr) {
        *errors = text;
    }
    return platform;
}

std::vector<std::string> CanonicalNames(std::shared_ptr<xcsdk::SDK::Platform> const &platform)
{
    std::vector<std::string> names;
    for (auto const &target : platform->targets()) {
        names.push_back(target->canonicalName().value_or("<none>"));
    }
    return names;
}

}

TEST(SDKPlatform, ReadsEveryKey)
{
    MemoryFilesystem filesystem;
    // Three entries need more than a plain copy: the integer N inside DefaultProperties, the
    // string YES for a boolean, and the empty OverrideProperties dictionary. The checks below
    // expect them to be dropped, turned into true, and kept as an empty level.
    sdktest::AddPlatform(&filesystem, "/D/Platforms/MacOSX.platform",
        KeyString("Identifier", "com.apple.platform.macosx")
        + KeyString("Name", "macosx")
        + KeyString("Description", "macOS")
        + KeyString("Type", "Platform")
        + KeyString("Version", "14.2")
        + KeyString("FamilyIdentifier", "macos")
        + KeyString("FamilyName", "macOS")
        + KeyString("Icon", "Platform.icns")
        + KeyValue("DefaultDebuggerSettings", "<dict>" + KeyString("Debugger", "lldb") + "</dict>")
        + KeyValue("DefaultProperties", "<dict>" + KeyString("A", "$(B)/x") + KeyValue("N", "<integer>3</integer>") + KeyString("C", "c") + "</dict>")
        + KeyValue("OverrideProperties", "<dict/>")
        + KeyString("IsDeploymentPlatform", "YES")
        + KeyString("MinimumSDKVersion", "10.13")
        + KeyString("RuntimeSystemSpecification", "com.apple.runtime")
        + KeyString("CFBundleName", "macOS")
        + KeyString("CFBundleIdentifier", "com.apple.platform.macosx")
        + KeyString("CFBundleVersion", "1")
        + KeyString("CFBundleShortVersionString", "1.0")
        + KeyValue("CFBundleSupportedPlatforms", "<array><string>MacOSX</string></array>")
        + KeyString("CFBundleDevelopmentRegion", "en")
        + KeyString("DTSDKBuild", "a") + KeyString("DTSDKName", "b") + KeyString("DTPlatformBuild", "c")
        + KeyString("DTPlatformVersion", "d") + KeyString("DTCompiler", "e") + KeyString("DTXcode", "f")
        + KeyString("DTXcodeBuild", "g") + KeyString("BuildMachineOSBuild", "h"));
    // Both bundle version keys also occur in Info.plist with other values: 1.0 there against 14.2
    // here, and 1 there against 14.2.1 here. The checks on platformVersion() therefore show which
    // of the two files was read.
    filesystem.addFile("/D/Platforms/MacOSX.platform/version.plist", Plist(
        KeyString("ProjectName", "MacOSXPlatform")
        + KeyString("ProductBuildVersion", "15C65")
        + KeyString("BuildVersion", "7")
        + KeyString("SourceVersion", "1.2.3")
        + KeyString("CFBundleShortVersionString", "14.2")
        + KeyString("CFBundleVersion", "14.2.1")));

    std::string errors;
    std::shared_ptr<xcsdk::SDK::Platform> platform = OpenPlatform(&filesystem, "/D/Platforms/MacOSX.platform", &errors);
    // An unread key would produce a warning, as a later test shows, so empty text here means that
    // every key given above was consumed.
    EXPECT_EQ("", errors);
    ASSERT_NE(nullptr, platform);

    EXPECT_EQ("/D/Platforms/MacOSX.platform", platform->path());
    EXPECT_EQ("macosx", platform->name());
    EXPECT_EQ(std::string("com.apple.platform.macosx"), platform->identifier());
    EXPECT_EQ(std::string("macOS"), platform->description());
    EXPECT_EQ(std::string("Platform"), platform->type());
    EXPECT_EQ(std::string("14.2"), platform->version());
    EXPECT_EQ(std::string("macos"), platform->familyIdentifier());
    EXPECT_EQ(std::string("macOS"), platform->familyName());
    EXPECT_EQ(std::string("Platform.icns"), platform->icon());
    EXPECT_EQ(std::string("10.13"), platform->minimumSDKVersion());
    // Comparing with a filled optional tells a true value apart from a key that was never set.
    EXPECT_EQ(ext::make_optional(true), platform->isDeploymentPlatform());
    EXPECT_EQ(std::string("com.apple.runtime"), platform->runtimeSystemSpecification());
    ASSERT_NE(nullptr, platform->defaultDebuggerSettings());
    EXPECT_EQ("lldb", platform->defaultDebuggerSettings()->value<plist::String>("Debugger")->value());

    /* String values only, in key order, references kept. */
    ASSERT_TRUE(platform->defaultProperties());
    // N is left out without a warning, since the captured text was empty.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{ { "A", "$(B)/x" }, { "C", "c" } }),
        sdktest::RawSettings(*platform->defaultProperties()));
    // An empty dictionary gives a level with no settings, which differs from an absent one:
    // additionalInfo(), for which the input has no entry, stays unset.
    ASSERT_TRUE(platform->overrideProperties());
    EXPECT_TRUE(platform->overrideProperties()->settings().empty());
    EXPECT_FALSE(platform->additionalInfo());

    ASSERT_NE(nullptr, platform->platformVersion());
    xcsdk::SDK::PlatformVersion const &version = *platform->platformVersion();
    EXPECT_EQ(std::string("MacOSXPlatform"), version.projectName());
    EXPECT_EQ(std::string("15C65"), version.productBuildVersion());
    EXPECT_EQ(std::string("7"), version.buildVersion());
    EXPECT_EQ(std::string("1.2.3"), version.sourceVersion());
    EXPECT_EQ(std::string("14.2"), version.bundleShortVersion());
    EXPECT_EQ(std::string("14.2.1"), version.bundleVersion());

    // The platform has no Developer/SDKs folder, and that is neither an error nor a reason to
    // warn.
    EXPECT_TRUE(platform->targets().empty());
    // None of these folders was added to the filesystem, so the paths are formed from the
    // platform's path without a check that they exist. Comparing vectors makes the order count.
    EXPECT_EQ(std::vector<std::string>({
                  "/D/Platforms/MacOSX.platform/Developer/usr/bin",
                  "/D/Platforms/MacOSX.platform/usr/local/bin",
                  "/D/Platforms/MacOSX.platform/usr/bin",
                  "/D/Platforms/MacOSX.platform/usr/local/bin",
              }),
        platform->executablePaths());
}

// A folder that can't be read as a platform gives null and stays silent, unlike a bad key inside a
// readable platform, which gives a warning and a platform.
TEST(SDKPlatform, NotAPlatform)
{
    // An unset `info` means that no Info.plist is written. `path` is what gets opened, which need
    // not be the folder that was filled.
    struct Case {
        char const *name;
        ext::optional<std::string> info;
        std::string path;
    };
    // The last row writes a valid Info.plist but opens an empty path, so the path alone must cause
    // the failure.
    Case const cases[] = {
        { "no Info.plist", ext::nullopt, "/P.platform" },
        { "array root", std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>"), "/P.platform" },
        { "not a property list", std::string("\x01\x02\x03\x04"), "/P.platform" },
        { "empty folder path", Plist(KeyString("Name", "x")), "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFilesystem filesystem;
        // The folder is created explicitly so that the first row tests an existing folder without
        // Info.plist, not a missing folder.
        filesystem.addDirectory("/P.platform");
        if (c.info) {
            filesystem.addFile("/P.platform/Info.plist", *c.info);
        }
        std::string errors;
        EXPECT_EQ(nullptr, OpenPlatform(&filesystem, c.path, &errors));
        EXPECT_EQ("", errors);
    }
}

TEST(SDKPlatform, KeyErrorsAreReportedAndThePlatformKept)
{
    MemoryFilesystem filesystem;
    // A sound Description stands among a wrongly typed Name, a string that is no boolean and an
    // unknown key, to show that a bad entry costs only itself.
    sdktest::AddPlatform(&filesystem, "/P.platform",
        KeyValue("Name", "<integer>12</integer>")
        + KeyString("Description", "Odd")
        + KeyString("IsDeploymentPlatform", "sometimes")
        + KeyString("Extra", "x"));

    std::string errors;
    std::shared_ptr<xcsdk::SDK::Platform> platform = OpenPlatform(&filesystem, "/P.platform", &errors);
    EXPECT_EQ(
        "warning: Platform key Name was type integer; expected string\n"
        "warning: Platform key IsDeploymentPlatform was type string; could not coerce to boolean\n"
        "warning: Platform key \"Extra\" was not read\n",
        errors);
    ASSERT_NE(nullptr, platform);
    // A rejected Name leaves the empty string, while a rejected boolean leaves an unset optional.
    // EXPECT_FALSE on the optional tests whether a value is present, not whether it is false.
    EXPECT_EQ("", platform->name());
    EXPECT_FALSE(platform->isDeploymentPlatform());
    EXPECT_EQ(std::string("Odd"), platform->description());
    // A missing version.plist gives a null record, and the exact text above shows that no warning
    // goes with it.
    EXPECT_EQ(nullptr, platform->platformVersion());
}

TEST(SDKPlatform, VersionRecordReportsUnknownKeys)
{
    MemoryFilesystem filesystem;
    sdktest::AddPlatform(&filesystem, "/P.platform", KeyString("Name", "p"));
    filesystem.addFile("/P.platform/version.plist", Plist(KeyValue("BuildVersion", "<integer>7</integer>") + KeyString("Nope", "x")));

    std::string errors;
    std::shared_ptr<xcsdk::SDK::Platform> platform = OpenPlatform(&filesystem, "/P.platform", &errors);
    ASSERT_NE(nullptr, platform);
    // The record exists although neither of its keys was usable; only the field with the wrong
    // type stays unset.
    ASSERT_NE(nullptr, platform->platformVersion());
    EXPECT_FALSE(platform->platformVersion()->buildVersion());
    EXPECT_EQ(
        "warning: PlatformVersion key BuildVersion was type integer; expected string\n"
        "warning: PlatformVersion key \"Nope\" was not read\n",
        errors);
}

TEST(SDKPlatform, ScansAndOrdersItsSDKs)
{
    MemoryFilesystem filesystem;
    std::string const sdks = "/D/Platforms/P.platform/Developer/SDKs";
    sdktest::AddPlatform(&filesystem, "/D/Platforms/P.platform", KeyString("Name", "p"));
    // Folder order would be A, B, C, that is p10.14, p10.9, then the unnamed SDK. The expected
    // list starts with the unnamed one, so the order comes from canonical names. They compare as
    // text: p10.14 precedes p10.9 because '1' sorts before '9'.
    sdktest::AddSDK(&filesystem, sdks + "/B.sdk", KeyString("CanonicalName", "p10.9"));
    sdktest::AddSDK(&filesystem, sdks + "/A.sdk", KeyString("CanonicalName", "p10.14"));
    sdktest::AddSDK(&filesystem, sdks + "/C.sdk", KeyString("DisplayName", "No name"));
    // The extension must match exactly, case included, so neither D.SDK nor E.sdkx may appear in
    // the result.
    sdktest::AddSDK(&filesystem, sdks + "/D.SDK", KeyString("CanonicalName", "p-upper"));
    sdktest::AddSDK(&filesystem, sdks + "/E.sdkx", KeyString("CanonicalName", "p-other"));
    // The right extension isn't enough: without SDKSettings.plist the folder gives no target. The
    // plain file is passed over as well.
    filesystem.addDirectory(sdks + "/Empty.sdk");
    filesystem.addFile(sdks + "/notes.txt", "x");

    std::shared_ptr<xcsdk::SDK::Platform> platform = OpenPlatform(&filesystem, "/D/Platforms/P.platform");
    ASSERT_NE(nullptr, platform);
    EXPECT_EQ(std::vector<std::string>({ "<none>", "p10.14", "p10.9" }), CanonicalNames(platform));
    for (auto const &target : platform->targets()) {
        // The target refers back through a weak pointer, since a strong one would form an
        // ownership cycle with the platform that holds it. The lock succeeds here because
        // `platform` is still held.
        EXPECT_EQ(platform, target->platform().lock());
    }
}

TEST(SDKPlatform, OneEntryPerSDKFolder)
{
    MemoryFilesystem filesystem;
    std::string const sdks = "/P.platform/Developer/SDKs";
    sdktest::AddPlatform(&filesystem, "/P.platform", KeyString("Name", "p"));
    sdktest::AddSDK(&filesystem, sdks + "/P1.0.sdk", KeyString("CanonicalName", "p1.0"));
    /* Two folders of one canonical name are two SDKs. */
    sdktest::AddSDK(&filesystem, sdks + "/Copy.sdk", KeyString("CanonicalName", "p1.0"));
    /* A link beside the folder it names, and two links to one folder
     * elsewhere: one SDK each. */
    filesystem.addSymbolicLink(sdks + "/P.sdk", "P1.0.sdk");
    // This folder lies outside the platform and can be reached only through the two links below.
    sdktest::AddSDK(&filesystem, "/elsewhere/P2.0.sdk", KeyString("CanonicalName", "p2.0"));
    filesystem.addSymbolicLink(sdks + "/A.sdk", "/elsewhere/P2.0.sdk");
    filesystem.addSymbolicLink(sdks + "/Z.sdk", "/elsewhere/P2.0.sdk");

    std::shared_ptr<xcsdk::SDK::Platform> platform = OpenPlatform(&filesystem, "/P.platform");
    ASSERT_NE(nullptr, platform);
    // Five entries in the SDKs folder become three targets: P.sdk folds into P1.0.sdk, and A.sdk
    // and Z.sdk fold into one.
    EXPECT_EQ(std::vector<std::string>({ "p1.0", "p1.0", "p2.0" }), CanonicalNames(platform));
    std::vector<std::string> paths;
    for (auto const &target : platform->targets()) {
        paths.push_back(target->path());
    }
    // Two targets share the name p1.0, so the paths are sorted first and the test doesn't fix
    // which of them comes first. The expected paths are those of real folders, not of links.
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(std::vector<std::string>({ "/P.platform/Developer/SDKs/Copy.sdk", "/P.platform/Developer/SDKs/P1.0.sdk", "/elsewhere/P2.0.sdk" }), paths);
}

TEST(SDKPlatform, OpenedThroughALinkCarriesTheCanonicalFolder)
{
    MemoryFilesystem filesystem;
    sdktest::AddPlatform(&filesystem, "/real/P.platform", KeyString("Name", "p"));
    filesystem.addSymbolicLink("/D/Platforms/P.platform", "/real/P.platform");

    std::shared_ptr<xcsdk::SDK::Platform> platform = OpenPlatform(&filesystem, "/D/Platforms/P.platform");
    ASSERT_NE(nullptr, platform);
    // path() gives the folder the link leads to, not the path that was passed in.
    EXPECT_EQ("/real/P.platform", platform->path());
}
