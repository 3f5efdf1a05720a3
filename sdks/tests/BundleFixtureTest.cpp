/*
 * Opens the application bundle kept among the fixtures on the real filesystem and checks which SDK
 * a name or a path leads to. Each test makes a DefaultFilesystem, opens a manager on a
 * Contents/Developer folder through a helper that also demands a silent standard error, and then
 * compares the platform's SDK list with lookups. The first test asks by name, the second through a
 * link inside the SDKs folder, and the third through a temporary link that stands for the entire
 * bundle.
 */
#include <xcsdk/xcsdk.h>

#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

namespace {

std::string const Bundle = std::string(SDKS_FIXTURES) + "/Xcode-15.2.app";

// Captures standard error around the open call alone, so a warning fails the calling test without
// stopping it. The manager may come back null, which callers assert before using it.
std::shared_ptr<xcsdk::SDK::Manager> Open(libutil::Filesystem const *filesystem, std::string const &root)
{
    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Manager> manager = xcsdk::SDK::Manager::Open(filesystem, root, ext::nullopt);
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    return manager;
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

/* iphoneos17.0 sorts before iphoneos9.3 by bytes; the platform's name still
 * means the newer SDK, and the listing keeps its order. */
TEST(SDKBundleFixture, PlatformNameGivesTheHighestVersion)
{
    libutil::DefaultFilesystem filesystem;
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, Bundle + "/Contents/Developer");
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(1u, manager->platforms().size());
    std::shared_ptr<xcsdk::SDK::Platform> platform = manager->platforms()[0];
    EXPECT_EQ(std::vector<std::string>({ "iphoneos17.0", "iphoneos9.3" }), CanonicalNames(platform));

    std::shared_ptr<xcsdk::SDK::Target> byName = manager->findTarget(&filesystem, "iphoneos");
    ASSERT_NE(nullptr, byName);
    // 17 is above 9 as a number, so the first entry wins; taking the last of the listing would
    // give iphoneos9.3.
    EXPECT_EQ(std::string("iphoneos17.0"), byName->canonicalName());
    EXPECT_EQ(byName, manager->findTarget(&filesystem, platform->path()));
    // A name needs no path resolution, so it is found without a filesystem too.
    EXPECT_EQ(byName, manager->findTarget(nullptr, "iphoneos"));
    EXPECT_EQ(std::string("iphoneos9.3"), manager->findTarget(&filesystem, "iphoneos9.3")->canonicalName());
}

/* "iPhoneOS.sdk" is a link to "iPhoneOS17.0.sdk" beside it: one SDK, which
 * the link's path still finds. */
TEST(SDKBundleFixture, UnversionedLinkIsTheSameSDK)
{
    libutil::DefaultFilesystem filesystem;
    std::string const sdks = Bundle + "/Contents/Developer/Platforms/iPhoneOS.platform/Developer/SDKs";
    // Checks the fixture itself: if the link had been copied as a plain folder, the assertions
    // below would no longer cover a link.
    ASSERT_TRUE(filesystem.readSymbolicLink(sdks + "/iPhoneOS.sdk"));
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, Bundle + "/Contents/Developer");
    ASSERT_NE(nullptr, manager);
    ASSERT_EQ(1u, manager->platforms().size());
    std::shared_ptr<xcsdk::SDK::Platform> platform = manager->platforms()[0];
    ASSERT_EQ(std::vector<std::string>({ "iphoneos17.0", "iphoneos9.3" }), CanonicalNames(platform));
    EXPECT_EQ("iPhoneOS17.0.sdk", platform->targets()[0]->bundleName());
    // Compares pointers, so the link must lead to the very object in the list and not to a second
    // SDK with equal contents.
    EXPECT_EQ(platform->targets()[0], manager->findTarget(&filesystem, sdks + "/iPhoneOS.sdk"));
}

/* Build machines reach the developer directory through an application
 * bundle that is a link to a versioned copy. */
TEST(SDKBundleFixture, SDKPathThroughALinkedBundle)
{
    libutil::DefaultFilesystem filesystem;
    testsupport::TemporaryDirectory temporary;
    std::string const link = temporary.path() + "/Xcode.app";
    ASSERT_TRUE(filesystem.writeSymbolicLink(Bundle, link));

    std::string const root = link + "/Contents/Developer";
    std::string const sdks = root + "/Platforms/iPhoneOS.platform/Developer/SDKs";
    std::shared_ptr<xcsdk::SDK::Manager> manager = Open(&filesystem, root);
    ASSERT_NE(nullptr, manager);

    std::shared_ptr<xcsdk::SDK::Target> old = manager->findTarget(&filesystem, sdks + "/iPhoneOS9.3.sdk");
    ASSERT_NE(nullptr, old);
    EXPECT_EQ(std::string("iphoneos9.3"), old->canonicalName());
    // The SDK reports its path with the link resolved. The expected side resolves the bundle as
    // well, because the fixtures folder may itself be reached through a link.
    EXPECT_EQ(filesystem.resolvePath(Bundle) + "/Contents/Developer/Platforms/iPhoneOS.platform/Developer/SDKs/iPhoneOS9.3.sdk", old->path());
    EXPECT_EQ(std::string("iphoneos17.0"), manager->findTarget(&filesystem, root + "/Platforms/iPhoneOS.platform")->canonicalName());

    /* A path with a step back in it. */
    EXPECT_EQ(old, manager->findTarget(&filesystem, old->path() + "/../iPhoneOS9.3.sdk"));
    // Without a filesystem the linked path is compared as it stands, and it differs from the
    // resolved path the SDK holds.
    EXPECT_EQ(nullptr, manager->findTarget(nullptr, sdks + "/iPhoneOS9.3.sdk"));
}
