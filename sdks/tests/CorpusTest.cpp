/*
 * Feeds real binary property lists to the platform and SDK readers, to see that files not written
 * for these tests are parsed. Each test loads the bytes from disk, stores them in an in-memory
 * filesystem under the name the reader expects, opens the bundle without a manager and compares
 * both the object and the messages on standard error.
 */
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Target.h>

#include <libutil/MemoryFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

/*
 * The corpus holds no developer directory; its bundle property lists are
 * the nearest real files. They are read in place and handed to the readers
 * through an in-memory tree.
 */

namespace {

// Binary mode keeps the bytes unchanged on platforms that translate line ends. A file that cannot
// be opened gives an empty vector, so callers assert that it is not empty before going on.
std::vector<uint8_t> ReadCorpusFile(std::string const &path)
{
    std::ifstream stream(testsupport::CorpusDir() + "/" + path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

}

TEST(SDKCorpus, BundleInfoPlistReadsAsAPlatform)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<uint8_t> contents = ReadCorpusFile("bplist/xscreensaver/OSX/Sparkle.framework/Versions/B/Resources/Info.plist");
    ASSERT_FALSE(contents.empty());

    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/D/Platforms/Sparkle.platform/Info.plist", contents);

    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Platform> platform = xcsdk::SDK::Platform::Open(&filesystem, nullptr, "/D/Platforms/Sparkle.platform");
    std::string errors = testing::internal::GetCapturedStderr();
    ASSERT_NE(nullptr, platform);
    // The file has "DTPlatformName" but no "Name". The missing name leaves an empty string and
    // does not make the open fail.
    EXPECT_EQ("", platform->name());

    /* The bundle and build keys every platform carries are read; the rest reported. */
    EXPECT_EQ(
        "warning: Platform key \"CFBundleExecutable\" was not read\n"
        "warning: Platform key \"CFBundleInfoDictionaryVersion\" was not read\n"
        "warning: Platform key \"CFBundlePackageType\" was not read\n"
        "warning: Platform key \"CFBundleSignature\" was not read\n"
        "warning: Platform key \"DTPlatformName\" was not read\n"
        "warning: Platform key \"LSMinimumSystemVersion\" was not read\n",
        errors);
}

TEST(SDKCorpus, BinaryPropertyListReadsAsSDKSettings)
{
    ZENDREL_REQUIRE_CORPUS();
    std::vector<uint8_t> contents = ReadCorpusFile("bplist/xscreensaver/OSX/Sparkle.framework/Versions/B/Resources/de.lproj/Sparkle.strings");
    ASSERT_FALSE(contents.empty());

    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/S.sdk/SDKSettings.plist", contents);

    testing::internal::CaptureStderr();
    std::shared_ptr<xcsdk::SDK::Target> target = xcsdk::SDK::Target::Open(&filesystem, nullptr, nullptr, "/S.sdk");
    // The file is a table of translated strings, not SDK settings, yet no message is expected,
    // whereas the platform reader above reports its unread keys.
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    ASSERT_NE(nullptr, target);
    EXPECT_EQ("S.sdk", target->bundleName());
    // The bundle name comes from the folder, so it is there even though the contents supply no
    // canonical name.
    EXPECT_FALSE(target->canonicalName());
}
