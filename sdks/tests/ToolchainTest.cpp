/*
 * Loads toolchain folders from an in-memory filesystem through `Toolchain::Open` and checks the
 * values read, the settings file chosen and the way bad input is handled. Two kinds of failure are
 * kept apart: a folder without a usable property list gives null, while a bad key inside a usable
 * one gives a warning and leaves that value unset. Warnings go to stderr, so tests that check them
 * start capturing before the call to `Open`.
 */
#include <xcsdk/SDK/Toolchain.h>

#include "SDKTestSupport.h"

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using libutil::MemoryFilesystem;
using sdktest::KeyString;
using sdktest::KeyValue;
using sdktest::Plist;

TEST(SDKToolchain, ReadsEveryKey)
{
    MemoryFilesystem filesystem;
    // Besides plain strings, the entries include values that need conversion or skipping: an
    // integer among the aliases, an integer date, an oversized compatibility version and an
    // integer build setting.
    sdktest::AddToolchain(&filesystem, "/D/Toolchains/Swift_5.9.xctoolchain",
        KeyString("Identifier", "org.swift.59")
        + KeyValue("Aliases", "<array><string>swift</string><integer>1</integer><string>latest</string></array>")
        + KeyString("DisplayName", "Swift 5.9 Snapshot")
        + KeyString("ShortDisplayName", "Swift 5.9")
        + KeyValue("CreatedDate", "<integer>20240101</integer>")
        + KeyString("ReportProblemURL", "https://example.org/bugs")
        + KeyString("CFBundleIdentifier", "org.swift.59.bundle")
        + KeyString("Version", "5.9.0")
        + KeyValue("CompatibilityVersion", "<integer>4294967298</integer>")
        + KeyString("CompatibilityVersionDisplayString", "Xcode 15.0")
        + KeyString("ProvidesSwiftVersion", "YES")
        + KeyValue("OverrideBuildSettings", "<dict>" + KeyString("SWIFT_EXEC", "$(TOOLCHAIN_DIR)/usr/bin/swiftc") + KeyValue("N", "<integer>1</integer>") + "</dict>")
        + KeyString("DTSDKBuild", "23A"));

    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Toolchain> toolchain = xcsdk::SDK::Toolchain::Open(&filesystem, "/D/Toolchains/Swift_5.9.xctoolchain");
    // No warning may appear, even for `DTSDKBuild`, which has no check below. Unlike a target, a
    // toolchain does report keys it does not know, so this also shows that `DTSDKBuild` is a known
    // key.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, toolchain);

    EXPECT_EQ("/D/Toolchains/Swift_5.9.xctoolchain", toolchain->path());
    // Only the final extension is removed; the dot inside `5.9` stays.
    EXPECT_EQ("Swift_5.9", toolchain->name());
    EXPECT_EQ(std::string("org.swift.59"), toolchain->identifier());
    EXPECT_EQ(ext::make_optional(std::vector<std::string>({ "swift", "latest" })), toolchain->aliases());
    EXPECT_EQ(std::string("Swift 5.9 Snapshot"), toolchain->displayName());
    EXPECT_EQ(std::string("Swift 5.9"), toolchain->shortDisplayName());
    // The property list holds an integer here, yet the value comes back as a string. `Identifier`
    // gets no such conversion: an integer there is a type error, as a later test shows.
    EXPECT_EQ(std::string("20240101"), toolchain->createdDate());
    EXPECT_EQ(std::string("https://example.org/bugs"), toolchain->reportProblemURL());
    EXPECT_EQ(std::string("org.swift.59.bundle"), toolchain->bundleIdentifier());
    EXPECT_EQ(std::string("5.9.0"), toolchain->version());
    // 4294967298 is 2^32 + 2, and the 32-bit result keeps just the low half, which is 2. No
    // warning accompanies this.
    EXPECT_EQ(ext::make_optional<int32_t>(2), toolchain->compatibilityVersion());
    EXPECT_EQ(std::string("Xcode 15.0"), toolchain->compatibilityVersionDisplayString());
    EXPECT_EQ(ext::make_optional(true), toolchain->providesSwiftVersion());
    ASSERT_TRUE(toolchain->overrideBuildSettings());
    // The integer entry `N` is left out, so only string values become build settings.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{ { "SWIFT_EXEC", "$(TOOLCHAIN_DIR)/usr/bin/swiftc" } }),
        sdktest::RawSettings(*toolchain->overrideBuildSettings()));

    // Both folders are derived from the toolchain's path, with `usr/bin` ahead of `usr/libexec`;
    // the comparison fixes that order.
    EXPECT_EQ(std::vector<std::string>({ "/D/Toolchains/Swift_5.9.xctoolchain/usr/bin", "/D/Toolchains/Swift_5.9.xctoolchain/usr/libexec" }),
        toolchain->executablePaths());
}

TEST(SDKToolchain, SettingsFileChoice)
{
    // `toolchainInfoReadable` has an effect only when `toolchainInfo` is set. An unset
    // `identifier` means that opening must return null.
    struct Case {
        char const *name;
        bool toolchainInfo;
        bool toolchainInfoReadable;
        bool info;
        ext::optional<std::string> identifier;
    };
    Case const cases[] = {
        { "both: ToolchainInfo.plist", true, true, true, std::string("from.toolchaininfo") },
        { "only Info.plist", false, false, true, std::string("from.info") },
        { "unreadable ToolchainInfo.plist: Info.plist", true, false, true, std::string("from.info") },
        { "neither: no toolchain", false, false, false, ext::nullopt },
        { "only an unreadable ToolchainInfo.plist: no toolchain", true, false, false, ext::nullopt },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFilesystem filesystem;
        filesystem.addDirectory("/T.xctoolchain");
        if (c.toolchainInfo) {
            // Mode 0200 grants the owner write access but no read access, so the file exists and
            // cannot be read. That separates falling back on a failed read from falling back on a
            // missing file.
            filesystem.addFile("/T.xctoolchain/ToolchainInfo.plist", Plist(KeyString("Identifier", "from.toolchaininfo")),
                libutil::Permissions(c.toolchainInfoReadable ? 0644 : 0200));
        }
        if (c.info) {
            filesystem.addFile("/T.xctoolchain/Info.plist", Plist(KeyString("Identifier", "from.info")));
        }

        std::shared_ptr<xcsdk::SDK::Toolchain> toolchain = xcsdk::SDK::Toolchain::Open(&filesystem, "/T.xctoolchain");
        // The optional converts to whether a value is expected, so one assertion covers both the
        // cases that load and those that must not.
        ASSERT_EQ(static_cast<bool>(c.identifier), toolchain != nullptr);
        if (toolchain != nullptr) {
            EXPECT_EQ(c.identifier, toolchain->identifier());
        }
    }
}

TEST(SDKToolchain, NotAToolchain)
{
    struct Case {
        char const *name;
        std::string contents;
    };
    // The first entry is a well-formed property list whose root is an array instead of a
    // dictionary. The second needs its explicit length of 10, three bytes plus the seven letters
    // of `garbage`, because building the string from the literal alone would stop at the embedded
    // zero byte.
    Case const cases[] = {
        { "array root", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string></array></plist>" },
        { "not a property list", std::string("\xff\xfe\x00garbage", 10) },
        { "truncated binary property list", "bplist00\x01\x02" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFilesystem filesystem;
        filesystem.addFile("/T.xctoolchain/ToolchainInfo.plist", c.contents);
        testing::internal::CaptureStderr();
        EXPECT_EQ(nullptr, xcsdk::SDK::Toolchain::Open(&filesystem, "/T.xctoolchain"));
        // Unusable contents are rejected silently; the null result is the only sign.
        EXPECT_EQ("", testing::internal::GetCapturedStderr());
    }

    MemoryFilesystem filesystem;
    EXPECT_EQ(nullptr, xcsdk::SDK::Toolchain::Open(&filesystem, ""));
}

// Both path and name come from the link's destination. The link is called `Nightly.xctoolchain`
// and the folder `nightly`, so the lower-case result shows which was used, and with no extension
// to remove the folder name is taken whole.
TEST(SDKToolchain, LinkToAFolderWithoutExtensionTakesTheWholeFolderName)
{
    MemoryFilesystem filesystem;
    sdktest::AddToolchain(&filesystem, "/opt/toolchains/nightly", KeyString("Identifier", "org.nightly"));
    filesystem.addSymbolicLink("/D/Toolchains/Nightly.xctoolchain", "/opt/toolchains/nightly");

    std::shared_ptr<xcsdk::SDK::Toolchain> toolchain = xcsdk::SDK::Toolchain::Open(&filesystem, "/D/Toolchains/Nightly.xctoolchain");
    ASSERT_NE(nullptr, toolchain);
    EXPECT_EQ("/opt/toolchains/nightly", toolchain->path());
    EXPECT_EQ("nightly", toolchain->name());
}

TEST(SDKToolchain, KeyErrorsAreReportedAndTheToolchainKept)
{
    MemoryFilesystem filesystem;
    // Two keys have unusable values, one is valid and one is unknown, so a single load shows each
    // outcome side by side.
    sdktest::AddToolchain(&filesystem, "/T.xctoolchain",
        KeyValue("Identifier", "<integer>7</integer>")
        + KeyString("CompatibilityVersion", "many")
        + KeyString("Version", "1.0")
        + KeyString("Unknown", "x"));

    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Toolchain> toolchain = xcsdk::SDK::Toolchain::Open(&filesystem, "/T.xctoolchain");
    // The unknown key is reported after the type errors. `many` fails as an integer with a
    // different message from a plain type mismatch, since a string is accepted there if it can be
    // converted.
    EXPECT_EQ(
        "warning: Toolchain key Identifier was type integer; expected string\n"
        "warning: Toolchain key CompatibilityVersion was type string; could not coerce to integer\n"
        "warning: Toolchain key \"Unknown\" was not read\n",
        testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, toolchain);
    // Keys that failed are unset rather than given a zero or empty value, so callers can tell them
    // from real ones.
    EXPECT_FALSE(toolchain->identifier());
    EXPECT_FALSE(toolchain->compatibilityVersion());
    EXPECT_EQ(std::string("1.0"), toolchain->version());
}

// The target tests install their default toolchain under this same literal, so changing the
// identifier would also break the fallback cases there.
TEST(SDKToolchain, DefaultIdentifier)
{
    EXPECT_EQ("com.apple.dt.toolchain.XcodeDefault", xcsdk::SDK::Toolchain::DefaultIdentifier());
}
