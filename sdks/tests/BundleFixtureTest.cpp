#include <xcsdk/xcsdk.h>

#include <libutil/DefaultFilesystem.h>

#include <gtest/gtest.h>

namespace {

std::string const Bundle = std::string(SDKS_FIXTURES) + "/Xcode-15.2.app";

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
    EXPECT_EQ(std::string("iphoneos17.0"), byName->canonicalName());
    EXPECT_EQ(byName, manager->findTarget(&filesystem, platform->path()));
    EXPECT_EQ(byName, manager->findTarget(nullptr, "iphoneos"));
    EXPECT_EQ(std::string("iphoneos9.3"), manager->findTarget(&filesystem, "iphoneos9.3")->canonicalName());
}
