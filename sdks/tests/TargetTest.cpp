/*
 * Builds SDK folders in an in-memory filesystem, loads them and checks the resulting targets, with
 * no access to the real disk. Two tests go through `Manager::Open` on a developer root at `/D`,
 * because links to the manager and platform and toolchain lookup need a full tree. The other two
 * call `Target::Open` directly with null in place of the manager and platform, which isolates the
 * choice of settings file and the key warnings. Where warnings matter, stderr is captured before
 * the load and compared as exact text, so wording and order are part of what is tested.
 */
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Product.h>
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Toolchain.h>

#include "SDKTestSupport.h"

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using libutil::MemoryFilesystem;
using sdktest::KeyString;
using sdktest::KeyValue;
using sdktest::Plist;

namespace {

// Lies inside the `P.platform` folder that `AddDeveloperRoot` creates; the two paths must change
// together, or the platform will no longer hold the SDK that `OnlySDK` looks for.
std::string const SDKs = "/D/Platforms/P.platform/Developer/SDKs";

/* A developer root with one platform holding one SDK of `entries`. */
void AddDeveloperRoot(MemoryFilesystem *filesystem, std::string const &entries, bool defaultToolchain = true)
{
    // Leaving the default out lets a test see what happens when a fallback has nothing to fall
    // back to.
    if (defaultToolchain) {
        sdktest::AddToolchain(filesystem, "/D/Toolchains/XcodeDefault.xctoolchain", KeyString("Identifier", "com.apple.dt.toolchain.XcodeDefault"));
    }
    // The folder name, the identifier and the alias are three different strings, so a lookup that
    // succeeds shows which of them it matched. `ToolchainResolution` relies on this to prove that
    // `swift-next` does not find this toolchain.
    sdktest::AddToolchain(filesystem, "/D/Toolchains/Swift.xctoolchain",
        KeyString("Identifier", "org.swift.next") + KeyValue("Aliases", "<array><string>swift-next</string></array>"));
    sdktest::AddPlatform(filesystem, "/D/Platforms/P.platform", KeyString("Name", "p"));
    sdktest::AddSDK(filesystem, SDKs + "/P1.0.sdk", entries);
}

// Returns null unless there is exactly one platform with exactly one SDK, so a stray or missing
// entry fails the caller's null assertion instead of testing the wrong target.
std::shared_ptr<xcsdk::SDK::Target> OnlySDK(std::shared_ptr<xcsdk::SDK::Manager> const &manager)
{
    // The null test must come first and the size tests before the indexing, since each later
    // operand dereferences what the earlier ones have checked.
    if (manager == nullptr || manager->platforms().size() != 1 || manager->platforms()[0]->targets().size() != 1) {
        return nullptr;
    }
    return manager->platforms()[0]->targets()[0];
}

// Keeps order and duplicates, so expected lists can state both precedence and repeated defaults.
// The target must not be null.
std::vector<std::string> ToolchainNames(std::shared_ptr<xcsdk::SDK::Target> const &target)
{
    std::vector<std::string> names;
    for (auto const &toolchain : target->toolchains()) {
        names.push_back(toolchain->name());
    }
    return names;
}

}

TEST(SDKTarget, ReadsEveryKeyAndItsProduct)
{
    MemoryFilesystem filesystem;
    // Mixed in with the good values are some that must vanish quietly: a nested dictionary among
    // the default properties, a boolean among the fallback names, and the keys `isBaseSDK` and
    // `Unread`.
    AddDeveloperRoot(&filesystem,
        KeyString("CanonicalName", "p1.0")
        + KeyString("DisplayName", "P 1.0")
        + KeyString("MinimalDisplayName", "1.0")
        + KeyString("Version", "1.0")
        + KeyString("IsBaseSDK", "YES")
        + KeyString("DefaultDeploymentTarget", "1.0")
        + KeyString("MaximumDeploymentTarget", "1.0.99")
        + KeyValue("DefaultProperties", "<dict>" + KeyString("PLATFORM_NAME", "p") + KeyValue("Nested", "<dict/>") + "</dict>")
        + KeyValue("CustomProperties", "<dict>" + KeyString("KERNEL_EXTENSION_HEADER_SEARCH_PATHS", "$(KERNEL_FRAMEWORK)/PrivateHeaders") + "</dict>")
        + KeyValue("PropertyConditionFallbackNames", "<array><string>p</string><true/><string>q</string></array>")
        + KeyString("DocSetFeedName", "P Docs")
        + KeyString("DocSetFeedURL", "https://example.org/docs")
        + KeyString("MinimumSupportedToolsVersion", "15.0")
        + KeyValue("SupportedBuildToolComponents", "<array><string>com.apple.compilers.llvm.clang.1_0</string></array>")
        + KeyString("isBaseSDK", "YES")
        + KeyString("Unread", "not reported"));
    // The product is read from this second property list within the SDK; `SettingsFileChoice`
    // shows that an SDK without it has a null product.
    filesystem.addFile(SDKs + "/P1.0.sdk/System/Library/CoreServices/SystemVersion.plist", Plist(
        KeyString("ProductName", "P OS")
        + KeyString("ProductVersion", "1.0")
        + KeyString("ProductUserVisibleVersion", "1.0 beta")
        + KeyString("ProductBuildVersion", "1A23")
        + KeyString("ProductCopyright", "2024 Us")
        + KeyString("iOSSupportVersion", "not reported")));

    // Capturing has to begin before the load, because the warnings are written while the property
    // lists are being read.
    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Manager> manager = xcsdk::SDK::Manager::Open(&filesystem, "/D", ext::nullopt);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    std::shared_ptr<xcsdk::SDK::Target> target = OnlySDK(manager);
    // A fatal assertion, as everything below dereferences the target.
    ASSERT_NE(nullptr, target);

    // The target refers back to its manager and platform through weak pointers, so these checks
    // hold only while the local `manager` keeps both alive.
    EXPECT_EQ(manager, target->manager().lock());
    EXPECT_EQ(manager->platforms()[0], target->platform().lock());
    EXPECT_EQ(SDKs + "/P1.0.sdk", target->path());
    EXPECT_EQ("P1.0.sdk", target->bundleName());
    EXPECT_EQ(std::string("p1.0"), target->canonicalName());
    EXPECT_EQ(std::string("P 1.0"), target->displayName());
    EXPECT_EQ(std::string("1.0"), target->minimalDisplayName());
    EXPECT_EQ(std::string("1.0"), target->version());
    EXPECT_EQ(ext::make_optional(true), target->isBaseSDK());
    EXPECT_EQ(std::string("1.0"), target->defaultDeploymentTarget());
    EXPECT_EQ(std::string("1.0.99"), target->maximumDeploymentTarget());
    ASSERT_TRUE(target->defaultProperties());
    // `Nested` is missing from the expected settings: an entry whose value is a dictionary is
    // dropped, without a warning and without losing its neighbours.
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{ { "PLATFORM_NAME", "p" } }), sdktest::RawSettings(*target->defaultProperties()));
    ASSERT_TRUE(target->customProperties());
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{ { "KERNEL_EXTENSION_HEADER_SEARCH_PATHS", "$(KERNEL_FRAMEWORK)/PrivateHeaders" } }),
        sdktest::RawSettings(*target->customProperties()));
    // The `<true/>` between the two strings is skipped, so `p`, true, `q` gives `p`, `q`.
    EXPECT_EQ(ext::make_optional(std::vector<std::string>({ "p", "q" })), target->propertyConditionFallbackNames());
    EXPECT_EQ(std::string("P Docs"), target->docSetFeedName());
    EXPECT_EQ(std::string("https://example.org/docs"), target->docSetFeedURL());
    EXPECT_EQ(std::string("15.0"), target->minimumSupportedToolsVersion());
    EXPECT_EQ(ext::make_optional(std::vector<std::string>({ "com.apple.compilers.llvm.clang.1_0" })), target->supportedBuildToolComponents());
    EXPECT_TRUE(target->executablePaths().empty());

    ASSERT_NE(nullptr, target->product());
    xcsdk::SDK::Product const &product = *target->product();
    EXPECT_EQ(std::string("P OS"), product.name());
    EXPECT_EQ(std::string("1.0"), product.version());
    EXPECT_EQ(std::string("1.0 beta"), product.userVisibleVersion());
    EXPECT_EQ(std::string("1A23"), product.buildVersion());
    EXPECT_EQ(std::string("2024 Us"), product.copyright());
}

TEST(SDKTarget, SettingsFileChoice)
{
    // An unset `canonicalName` means that opening must fail; otherwise its value tells which file
    // was read.
    struct Case {
        char const *name;
        bool settings;
        bool info;
        ext::optional<std::string> canonicalName;
    };
    Case const cases[] = {
        { "both: SDKSettings.plist", true, true, std::string("from.settings") },
        { "only Info.plist", false, true, std::string("from.info") },
        { "neither: no SDK", false, false, ext::nullopt },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFilesystem filesystem;
        // The folder exists in every case, so the failure with neither file comes from the absent
        // settings and not from an absent folder.
        filesystem.addDirectory("/S.sdk");
        if (c.settings) {
            filesystem.addFile("/S.sdk/SDKSettings.plist", Plist(KeyString("CanonicalName", "from.settings")));
        }
        if (c.info) {
            filesystem.addFile("/S.sdk/Info.plist", Plist(KeyString("CanonicalName", "from.info")));
        }
        std::shared_ptr<xcsdk::SDK::Target> target = xcsdk::SDK::Target::Open(&filesystem, nullptr, nullptr, "/S.sdk");
        ASSERT_EQ(static_cast<bool>(c.canonicalName), target != nullptr);
        if (target != nullptr) {
            EXPECT_EQ(c.canonicalName, target->canonicalName());
            EXPECT_EQ(nullptr, target->product());
            // A missing `Toolchains` key normally selects the default toolchain, but with a null
            // manager there is nowhere to look it up and the list stays empty.
            EXPECT_TRUE(target->toolchains().empty());
        }
    }
}

TEST(SDKTarget, KeyTypeErrorsAreReportedButUnknownKeysAreNot)
{
    MemoryFilesystem filesystem;
    // `Version` is valid and follows the bad key, which shows that one type error does not stop
    // the rest from being read. `Whatever` must leave no trace in the warnings.
    sdktest::AddSDK(&filesystem, "/S.sdk", KeyValue("CanonicalName", "<integer>5</integer>") + KeyString("Version", "2") + KeyString("Whatever", "x"));
    filesystem.addFile("/S.sdk/System/Library/CoreServices/SystemVersion.plist", Plist(KeyValue("ProductName", "<array/>")));

    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Target> target = xcsdk::SDK::Target::Open(&filesystem, nullptr, nullptr, "/S.sdk");
    // The target's own keys are reported before those of its product.
    EXPECT_EQ(
        "warning: Target key CanonicalName was type integer; expected string\n"
        "warning: Product key ProductName was type array; expected string\n",
        testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, target);
    EXPECT_FALSE(target->canonicalName());
    EXPECT_EQ(std::string("2"), target->version());
    ASSERT_NE(nullptr, target->product());
    // A product whose only key is unusable still exists; just the name is unset.
    EXPECT_FALSE(target->product()->name());
}

TEST(SDKTarget, ToolchainResolution)
{
    // `toolchains` is a property list fragment appended to the SDK's entries, so the key can be
    // absent, of the wrong type or an array. `expected` holds folder base names in resolved order.
    struct Case {
        char const *name;
        std::string toolchains;
        bool defaultInstalled;
        std::vector<std::string> expected;
    };
    // Each string in the array is resolved on its own: a match by identifier or folder base name
    // gives that toolchain, and anything else gives the default if it is installed. Results are
    // not deduplicated, so `a`, `b` yields `XcodeDefault` twice. With no default installed,
    // `nope`, `Swift` yields just `Swift`. An empty array is a deliberate choice of none, unlike a
    // missing or mistyped key.
    Case const cases[] = {
        { "missing: the default toolchain", "", true, { "XcodeDefault" } },
        { "missing, default not installed: none", "", false, {} },
        { "empty: none, not even the default", KeyValue("Toolchains", "<array/>"), true, {} },
        { "wrong type: the default toolchain", KeyString("Toolchains", "org.swift.next"), true, { "XcodeDefault" } },
        { "identifier then an unknown name", KeyValue("Toolchains", "<array><string>org.swift.next</string><string>nope</string></array>"), true, { "Swift", "XcodeDefault" } },
        { "two unknown names give the default twice", KeyValue("Toolchains", "<array><string>a</string><string>b</string></array>"), true, { "XcodeDefault", "XcodeDefault" } },
        { "folder base name", KeyValue("Toolchains", "<array><string>Swift</string></array>"), true, { "Swift" } },
        { "an alias is not a name", KeyValue("Toolchains", "<array><string>swift-next</string></array>"), true, { "XcodeDefault" } },
        { "unknown name, default not installed: nothing", KeyValue("Toolchains", "<array><string>nope</string><string>Swift</string></array>"), false, { "Swift" } },
        { "non-string elements skipped", KeyValue("Toolchains", "<array><integer>1</integer><string>Swift</string></array>"), true, { "Swift" } },
        { "default by identifier, then by name", KeyValue("Toolchains", "<array><string>com.apple.dt.toolchain.XcodeDefault</string><string>XcodeDefault</string></array>"), true, { "XcodeDefault", "XcodeDefault" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFilesystem filesystem;
        AddDeveloperRoot(&filesystem, KeyString("CanonicalName", "p1.0") + c.toolchains, c.defaultInstalled);

        testing::internal::CaptureStderr();
        std::shared_ptr<xcsdk::SDK::Manager> manager = xcsdk::SDK::Manager::Open(&filesystem, "/D", ext::nullopt);
        // The captured text is discarded, since the cases differ in what they may report and only
        // the resolved list is under test here.
        testing::internal::GetCapturedStderr();
        std::shared_ptr<xcsdk::SDK::Target> target = OnlySDK(manager);
        ASSERT_NE(nullptr, target);
        EXPECT_EQ(c.expected, ToolchainNames(target));

        /* Shared with the manager, not copies. */
        for (auto const &toolchain : target->toolchains()) {
            // Comparing shared pointers compares addresses, so an equal but separately loaded
            // toolchain would fail.
            EXPECT_EQ(toolchain, manager->findToolchain(nullptr, toolchain->name()));
        }
    }
}
