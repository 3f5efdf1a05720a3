/*
 * Checks a planned asset catalogue compile by running it in this process. The test writes a small
 * catalogue to a temporary folder, has AssetCatalogResolver plan the run, feeds the planned words
 * to acdriver, then looks for the promised outputs and reads the dependency file back.
 */
#include <pbxbuild/Tool/AssetCatalogResolver.h>

#include <acdriver/Driver.h>
#include <dependency/BinaryDependencyInfo.h>
#include <libutil/DefaultFilesystem.h>
#include <process/MemoryContext.h>
#include <testsupport/Paths.h>

#include "ToolTestSupport.h"

#include <fstream>
#include <iterator>

using namespace pbxbuild::Tool;

namespace {

// Creates the parent folders first, since an ofstream makes none. The path needs a '/', as
// everything before the last one is taken as the folder.
bool
Write(libutil::Filesystem *filesystem, std::string const &path, std::string const &text)
{
    if (!filesystem->createDirectory(path.substr(0, path.rfind('/')), true)) {
        return false;
    }
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << text;
    return stream.good();
}

}

/* The planned command line is one our own asset-catalogue compiler runs
 * (it warns about the platform and devices, which it does not use). */
TEST(ToolResources, AssetCatalogCompileRuns)
{
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem filesystem;
    std::string root = temporary.path();
    ASSERT_TRUE(Write(&filesystem, root + "/src/Images.xcassets/Contents.json", R"({"info": {"version": 1, "author": "xcode"}})"));
    ASSERT_TRUE(Write(&filesystem, root + "/src/Images.xcassets/Colors.colorset/Contents.json", R"({"info": {"version": 1}})"));
    // The product and temporary folders exist before the run, as the settings below point into
    // them.
    ASSERT_TRUE(filesystem.createDirectory(root + "/build/App.app", true));
    ASSERT_TRUE(filesystem.createDirectory(root + "/temp", true));

    auto resolver = AssetCatalogResolver::Create(tooltest::Manager(), tooltest::Domains());
    ASSERT_NE(nullptr, resolver);
    Context context(nullptr, {}, root + "/src", SearchPaths({}, {}, {}, {}));
    resolver->resolve(&context, tooltest::Settings({
        { "PLATFORM_NAME", "iphoneos" },
        { "TARGETED_DEVICE_FAMILY", "1,2" },
        { "DEPLOYMENT_TARGET_SETTING_NAME", "IPHONEOS_DEPLOYMENT_TARGET" },
        { "IPHONEOS_DEPLOYMENT_TARGET", "9.0" },
        { "TARGET_BUILD_DIR", root + "/build" },
        { "UNLOCALIZED_RESOURCES_FOLDER_PATH", "App.app" },
        { "TARGET_TEMP_DIR", root + "/temp" },
        /* Were its value left behind, the compiler would look for a
         * catalogue named "space" and fail. */
        { "ASSETCATALOG_COMPILER_OPTIMIZATION", "space" },
    }), { Input(root + "/src/Images.xcassets", nullptr) });
    ASSERT_EQ(1u, context.invocations.size());
    Invocation const &invocation = context.invocations[0];

    // The plan's program name is put under /usr/bin/ to form a full path; its arguments,
    // environment and working folder go in as planned.
    process::MemoryContext process("/usr/bin/" + *invocation.executable->path, invocation.workingDirectory, invocation.arguments, invocation.environment);
    // Starts as a failure, so only a status the driver returns can pass the check.
    int status = -1;
    testing::internal::CaptureStdout();
    std::string errors = tooltest::Stderr([&] { status = acdriver::Driver::Run(&process, &filesystem); });
    std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(0, status) << output << errors;
    // Any text on standard error fails the test, even when the status is 0.
    EXPECT_EQ("", errors);

    for (std::string const &path : invocation.outputs) {
        EXPECT_TRUE(filesystem.isReadable(path)) << path;
    }
    ASSERT_EQ(2u, invocation.dependencyInfo.size());
    // The first of the two dependency entries is the binary one; it has to exist and parse after
    // the run.
    std::ifstream stream(invocation.dependencyInfo[0].path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(dependency::BinaryDependencyInfo::Deserialize(bytes)) << invocation.dependencyInfo[0].path;
}
