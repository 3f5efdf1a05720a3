/*
 * Checks that the default build environment is put together from a developer directory, or fails
 * with a known error line. The first two tests use a small developer directory held in memory, so
 * one piece at a time can be missing or broken. The last one uses the directory that Planning
 * loads and checks what its specifications and SDKs provide. In each case the user, process
 * context and filesystem are set up first, since the environment is derived from them.
 */
#include "PlanningTestSupport.h"

#include <pbxbuild/Build/Environment.h>
#include <pbxsetting/Setting.h>

#include <gtest/gtest.h>

using pbxbuild::Build::Environment;

namespace {

/* A developer directory in memory with one platform and SDK, whose
 * default domain holds `specifications` (a file of that name) and, when
 * given, a build-rule list. */
struct MemoryDeveloper {
    libutil::MemoryFilesystem filesystem;
    process::MemoryUser user { "501", "tester", "20", "staff", std::string("/home/tester") };
    // DEVELOPER_DIR leads to the files added under /Dev, and PATH becomes the executable paths.
    // Tests change these variables before they create the environment.
    process::MemoryContext context {
        "/usr/bin/zendrel", "/", {}, { { "DEVELOPER_DIR", "/Dev" }, { "PATH", "/usr/bin" }, { "HOME", "/home/tester" } }
    };

    // Passing no build rules leaves the file out altogether, which is accepted; a file that is
    // there but can't be parsed is an error.
    MemoryDeveloper(std::string const &specifications, ext::optional<std::string> const &buildRules)
    {
        filesystem.addFile("/Dev/Library/Xcode/Specifications/Core.xcspec", specifications);
        if (buildRules) {
            filesystem.addFile("/Dev/Library/Xcode/Specifications/BuiltInBuildRules.plist", *buildRules);
        }
        filesystem.addFile("/Dev/Platforms/MacOSX.platform/Info.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>Name</key><string>macosx</string><key>Identifier</key><string>com.apple.platform.macosx</string>"
            "</dict></plist>");
        filesystem.addFile("/Dev/Platforms/MacOSX.platform/Developer/SDKs/MacOSX.sdk/SDKSettings.plist",
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
            "<key>CanonicalName</key><string>macosx1.0</string><key>Version</key><string>1.0</string>"
            "</dict></plist>");
    }
};

// The smallest specification that is enough to create an environment. Its one property gives
// SDKROOT the default macosx, which is the value resolved later.
std::string const CoreBuildSystem =
    "({ Type = BuildSystem; Identifier = com.apple.build-system.core; Name = Core;"
    "   Properties = ( { Name = SDKROOT; Type = String; DefaultValue = macosx; } ); })";

}

TEST(BuildEnvironment, FailuresPrintOneLine)
{
    struct Case {
        std::string name;
        std::string specifications;
        ext::optional<std::string> buildRules;
        // When false, DEVELOPER_DIR is erased. The files stay in memory, but nothing points to
        // /Dev any more.
        bool developerDirectory;
        std::string error;
    };
    // Each case gets past the step at which the one before it fails: first the folder is missing,
    // then the folder is there without the core build system, then only the rule list is broken.
    std::vector<Case> cases = {
        { "no developer directory", CoreBuildSystem, ext::nullopt, false, "error: couldn't find developer dir\n" },
        { "no core build system", "({ Type = BuildSystem; Identifier = com.example.other; })", ext::nullopt, true,
          "error: couldn't create build system\n" },
        { "build rules not a property list", CoreBuildSystem, std::string("<plist><dict"), true,
          "error: couldn't register build rules\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so an erased variable or a broken file does not carry over to
        // the next.
        MemoryDeveloper developer(c.specifications, c.buildRules);
        if (!c.developerDirectory) {
            developer.context.environmentVariables().erase("DEVELOPER_DIR");
        }
        ext::optional<Environment> environment;
        std::string errors = plantest::Stderr([&] {
            environment = Environment::Default(&developer.user, &developer.context, &developer.filesystem);
        });
        EXPECT_FALSE(environment);
        /* The readers may warn first; the failure is the last line. */
        ASSERT_GE(errors.size(), c.error.size());
        // Compares only the tail of the output. The size check before it keeps the unsigned
        // subtraction from wrapping: with empty output, 0 minus the 35 characters of the first
        // message would be a huge offset and substr would throw.
        EXPECT_EQ(c.error, errors.substr(errors.size() - c.error.size()));
    }
}

TEST(BuildEnvironment, MinimalDeveloperDirectoryStacksTheBaseLevels)
{
    MemoryDeveloper developer(CoreBuildSystem, ext::nullopt);
    // No specification or SDK file here defines this name, so resolving it later proves that the
    // process environment is one of the levels.
    developer.context.environmentVariables()["DEVELOPER_DIR_FROM_PROCESS"] = "yes";
    ext::optional<Environment> environment = Environment::Default(&developer.user, &developer.context, &developer.filesystem);
    ASSERT_TRUE(environment);
    EXPECT_EQ(std::vector<std::string>({ "/usr/bin" }), environment->executablePaths());

    pbxsetting::Environment const &base = environment->baseEnvironment();
    /* Computed SDK settings, six default levels; the core defaults last. */
    EXPECT_EQ(8u, base.levels().size());
    // All levels but the core defaults count as non-default: 8 - 1 = 7.
    EXPECT_EQ(7u, base.nonDefaultCount());
    EXPECT_EQ("macosx", base.resolve("SDKROOT"));
    EXPECT_EQ("yes", base.resolve("DEVELOPER_DIR_FROM_PROCESS"));
    /* The computed developer folder beats the process environment's. */
    EXPECT_EQ("/Dev", base.resolve("DEVELOPER_DIR"));
}

TEST(BuildEnvironment, OurDeveloperDirectory)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    Environment const &environment = *planning.buildEnvironment;
    EXPECT_NE(nullptr, environment.specManager()->buildSystem("com.apple.build-system.native", { "macosx", "default" }));
    // The same five catalogue rules that the build rule tests find behind a target's own rules.
    EXPECT_EQ(5u, environment.specManager()->buildRules().size());
    EXPECT_NE(nullptr, environment.sdkManager()->findTarget(nullptr, "macosx"));
    // Comparing whole vectors also fixes the search order, with /usr/local/bin first.
    EXPECT_EQ(std::vector<std::string>({ "/usr/local/bin", "/usr/bin", "/bin" }), environment.executablePaths());
}
