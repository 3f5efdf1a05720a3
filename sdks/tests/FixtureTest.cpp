/*
 * Runs the parts together on a developer directory stored with the fixtures, using the real
 * filesystem. The first test follows the whole chain: environment to developer root, default paths
 * to configuration, both into a manager, then its toolchains, platforms and SDKs, and at the end
 * the build settings and search paths these give. The second opens single toolchains and a
 * platform without a manager, to check that their records are read without a message. The
 * fixture's exact names and versions are expected, so changing the fixture means changing the
 * numbers here.
 */
#include <xcsdk/xcsdk.h>

#include <libutil/DefaultFilesystem.h>
#include <pbxsetting/Environment.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <fstream>

namespace {

std::vector<std::string> CanonicalNames(std::shared_ptr<xcsdk::SDK::Platform> const &platform)
{
    std::vector<std::string> names;
    for (auto const &target : platform->targets()) {
        names.push_back(target->canonicalName().value_or("<none>"));
    }
    return names;
}

std::vector<std::string> ToolchainNames(std::vector<std::shared_ptr<xcsdk::SDK::Toolchain>> const &toolchains)
{
    std::vector<std::string> names;
    for (auto const &toolchain : toolchains) {
        names.push_back(toolchain->name());
    }
    return names;
}

}

/* The fixture developer directory, opened the way every entry point opens
 * it: developer root, configuration from its default paths, manager. */
TEST(SDKFixture, OpensAsTheBuildCommandOpensIt)
{
    libutil::DefaultFilesystem filesystem;
    std::string const fixture = testsupport::FixturesDir() + "/developer";
    // Two spellings of one folder are kept. The manager holds the path it was given, while
    // toolchains and platforms report resolved paths, so expectations below use `fixture` for the
    // first and `canonical` for the others. An empty result means the fixture could not be
    // resolved.
    std::string const canonical = filesystem.resolvePath(fixture);
    ASSERT_FALSE(canonical.empty());

    testsupport::TemporaryDirectory temporary;
    std::string const configurationPath = temporary.path() + "/xcsdk_configuration.plist";
    // The stream is a temporary and closes at the end of this statement, so the text is on disk
    // before the configuration is loaded. The folder it names does not exist, which must add no
    // toolchain and print nothing.
    std::ofstream(configurationPath) << "{ ExtraToolchainsPaths = ( \"" << temporary.path() << "/none\" ); }";

    process::MemoryContext context("/usr/bin/zendrel", temporary.path(), {}, {
        { "DEVELOPER_DIR", fixture },
        { "XCSDK_CONFIGURATION_PATH", configurationPath },
    });
    process::MemoryUser user("501", "builder", "20", "staff", ext::nullopt);

    ext::optional<std::string> root = xcsdk::Environment::DeveloperRoot(&user, &context, &filesystem);
    // The variable's folder comes back as spelled, since it is no bundle with a developer folder
    // inside.
    ASSERT_EQ(ext::make_optional(fixture), root);
    ext::optional<xcsdk::Configuration> configuration = xcsdk::Configuration::Load(&filesystem, xcsdk::Configuration::DefaultPaths(&user, &context));
    ASSERT_TRUE(configuration);
    EXPECT_EQ(std::vector<std::string>({ temporary.path() + "/none" }), configuration->extraToolchainsPaths());

    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Manager> manager = xcsdk::SDK::Manager::Open(&filesystem, *root, configuration);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(fixture, manager->path());

    /* Toolchains, in folder order. */
    EXPECT_EQ(std::vector<std::string>({ "Swift-Next", "XcodeDefault" }), ToolchainNames(manager->toolchains()));
    std::shared_ptr<xcsdk::SDK::Toolchain> xcodeDefault = manager->findToolchain(&filesystem, xcsdk::SDK::Toolchain::DefaultIdentifier());
    ASSERT_NE(nullptr, xcodeDefault);
    EXPECT_EQ(canonical + "/Toolchains/XcodeDefault.xctoolchain", xcodeDefault->path());
    std::shared_ptr<xcsdk::SDK::Toolchain> next = manager->findToolchain(&filesystem, "org.zendrel.toolchain.swift-next");
    ASSERT_NE(nullptr, next);
    ASSERT_TRUE(next->overrideBuildSettings());
    EXPECT_EQ(3u, next->overrideBuildSettings()->settings().size());

    /* The macOS platform and its two SDKs. */
    std::shared_ptr<xcsdk::SDK::Platform> macosx;
    // Looked up by name because the position depends on how the descriptions of the fixture's
    // platforms sort. If it is absent, the pointer stays null and the assertion below stops the
    // test.
    for (auto const &platform : manager->platforms()) {
        if (platform->name() == "macosx") {
            macosx = platform;
        }
    }
    ASSERT_NE(nullptr, macosx);
    EXPECT_EQ(canonical + "/Platforms/MacOSX.platform", macosx->path());
    EXPECT_EQ(std::string("macOS"), macosx->description());
    ASSERT_NE(nullptr, macosx->platformVersion());
    EXPECT_EQ(std::string("3"), macosx->platformVersion()->buildVersion());
    EXPECT_EQ(std::vector<std::string>({ "macosx10.15", "macosx14.2" }), CanonicalNames(macosx));

    std::shared_ptr<xcsdk::SDK::Target> sdk = manager->findTarget(&filesystem, "macosx");
    ASSERT_NE(nullptr, sdk);
    EXPECT_EQ(std::string("macosx14.2"), sdk->canonicalName());
    EXPECT_EQ("MacOSX14.2.sdk", sdk->bundleName());
    // The way back to the platform is a weak pointer and has to be locked; `macosx` keeps the
    // platform alive here.
    EXPECT_EQ(macosx, sdk->platform().lock());
    ASSERT_NE(nullptr, sdk->product());
    EXPECT_EQ(std::string("23C53"), sdk->product()->buildVersion());
    EXPECT_EQ(std::vector<std::string>({ "XcodeDefault" }), ToolchainNames(sdk->toolchains()));
    ASSERT_TRUE(sdk->defaultProperties());
    ASSERT_TRUE(sdk->customProperties());

    std::shared_ptr<xcsdk::SDK::Target> minimal = manager->findTarget(&filesystem, "macosx10.15");
    ASSERT_NE(nullptr, minimal);
    // An SDK with fewer records is still a valid SDK: a missing product version is a null pointer
    // and missing default properties are an empty optional.
    EXPECT_EQ(nullptr, minimal->product());
    EXPECT_FALSE(minimal->defaultProperties());

    /* The levels a target environment stacks, resolved together. */
    pbxsetting::Environment environment;
    // Each insertion goes in front of the previous one, so the order runs from general to
    // specific: SDK settings are looked at before the platform's, and those before the manager's.
    // Reversing the calls would let general values hide specific ones.
    environment.insertFront(manager->computedSettings(), false);
    environment.insertFront(macosx->settings(), false);
    environment.insertFront(sdk->settings(), false);
    // The manager's own folder appears as given, while the toolchain folder on the next line is
    // resolved.
    EXPECT_EQ(fixture + "/usr/bin", environment.resolve("DEVELOPER_BIN_DIR"));
    EXPECT_EQ(canonical + "/Toolchains/XcodeDefault.xctoolchain", environment.resolve("DT_TOOLCHAIN_DIR"));
    EXPECT_EQ(canonical + "/Platforms/MacOSX.platform/Developer/usr/bin", environment.resolve("PLATFORM_DEVELOPER_BIN_DIR"));
    EXPECT_EQ("MACOSX_DEPLOYMENT_TARGET", environment.resolve("DEPLOYMENT_TARGET_SETTING_NAME"));
    EXPECT_EQ("macosx", environment.resolve("SUPPORTED_PLATFORMS"));
    EXPECT_EQ("macosx14.2", environment.resolve("SDK_NAME"));
    EXPECT_EQ("23C53", environment.resolve("SDK_PRODUCT_BUILD_VERSION"));
    EXPECT_EQ("com.apple.dt.toolchain.XcodeDefault", environment.resolve("TOOLCHAINS"));

    std::vector<std::string> paths = manager->executablePaths(macosx, sdk, sdk->toolchains());
    // Four entries under the platform, two for the single toolchain and three under the root make
    // 9. Index 4 is therefore the toolchain's first entry and index 8 the root's last.
    ASSERT_EQ(9u, paths.size());
    EXPECT_EQ(canonical + "/Toolchains/XcodeDefault.xctoolchain/usr/bin", paths[4]);
    EXPECT_EQ(fixture + "/Tools", paths[8]);
}

/* Every record of the fixture reads without a key being reported. */
TEST(SDKFixture, RecordsReadCleanly)
{
    libutil::DefaultFilesystem filesystem;
    std::string const fixture = testsupport::FixturesDir() + "/developer";

    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Toolchain> xcodeDefault = xcsdk::SDK::Toolchain::Open(&filesystem, fixture + "/Toolchains/XcodeDefault.xctoolchain");
    std::shared_ptr<xcsdk::SDK::Toolchain> next = xcsdk::SDK::Toolchain::Open(&filesystem, fixture + "/Toolchains/Swift-Next.xctoolchain");
    // Opened without a manager, the platform still loads its SDKs, as the count of two at the end
    // confirms.
    std::shared_ptr<xcsdk::SDK::Platform> macosx = xcsdk::SDK::Platform::Open(&filesystem, nullptr, fixture + "/Platforms/MacOSX.platform");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    ASSERT_NE(nullptr, xcodeDefault);
    // Comparing with an optional tells a value that was read from a key that was absent, which a
    // plain number or bool could not show.
    EXPECT_EQ(ext::make_optional<int32_t>(2), xcodeDefault->compatibilityVersion());
    EXPECT_EQ(ext::make_optional(true), xcodeDefault->providesSwiftVersion());
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(std::string("2024-01-15T10:00:00Z"), next->createdDate());
    ASSERT_NE(nullptr, macosx);
    EXPECT_EQ(ext::make_optional(true), macosx->isDeploymentPlatform());
    EXPECT_EQ(2u, macosx->targets().size());
}
