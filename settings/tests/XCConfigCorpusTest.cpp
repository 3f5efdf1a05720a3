/*
 * Loads xcconfig files from a corpus folder through the disk filesystem and checks the warnings,
 * paths and resolved values that come out. The first test walks the whole folder and compares the
 * warnings of each file with a table keyed by its path below the folder, while the other two pick
 * single files and check exact values. After loading, a config is turned into a level, the level
 * goes into a new environment, and names are resolved from there.
 */
#include <pbxsetting/Environment.h>
#include <pbxsetting/XC/Config.h>

#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <map>

using pbxsetting::Condition;
using pbxsetting::Environment;
using pbxsetting::XC::Config;

namespace {

// Takes the folder and its slash off the front of a path, and gives any other path back as it is.
// The slash is part of the comparison, so a folder /c/x does not match /c/xy/a.xcconfig.
std::string Relative(std::string const &path, std::string const &folder)
{
    return path.compare(0, folder.size() + 1, folder + "/") == 0 ? path.substr(folder.size() + 1) : path;
}

}

/* Every xcconfig file of the corpus loads, with its includes; those that
 * include a file that is not there warn about it, as named here. */
TEST(XCConfigCorpus, LoadsEveryFile)
{
    ZENDREL_REQUIRE_CORPUS();
    std::string folder = testsupport::CorpusDir() + "/xcconfig";

    std::map<std::string, std::vector<std::string>> const warnings = {
        /* The include names a file without its extension, which is not there. */
        { "CocoaPods-Xcodeproj/config-with-include-no-extension.xcconfig",
          { "CocoaPods-Xcodeproj/config-with-include-no-extension.xcconfig:1: included file 'CocoaPods-Xcodeproj/another-config-with-include' does not exist; going on without it" } },
        /* ConfigSwift.xcconfig is not part of the corpus. */
        { "Sparkle/Configurations/CommandLineTool-Debug.xcconfig",
          { "Sparkle/Configurations/CommandLineTool-Shared.xcconfig:3: included file 'Sparkle/Configurations/ConfigSwift.xcconfig' does not exist; going on without it",
            "Sparkle/Configurations/CommandLineTool-Debug.xcconfig:4: included file 'Sparkle/Configurations/ConfigSwiftDebug.xcconfig' does not exist; going on without it" } },
        { "Sparkle/Configurations/CommandLineTool-Shared.xcconfig",
          { "Sparkle/Configurations/CommandLineTool-Shared.xcconfig:3: included file 'Sparkle/Configurations/ConfigSwift.xcconfig' does not exist; going on without it" } },
    };

    libutil::DefaultFilesystem filesystem;
    std::vector<std::string> paths = testsupport::FilesBelow(folder, { ".xcconfig" });
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(paths.empty());

    for (std::string const &path : paths) {
        std::string name = Relative(path, folder);
        SCOPED_TRACE(name);
        Config::Diagnostics diagnostics;
        auto config = Config::Load(&filesystem, Environment(), path, &diagnostics);
        std::string const &error = diagnostics.error;

        /* Compare with the corpus folder taken out of the messages. */
        std::vector<std::string> shortened;
        for (std::string warning : diagnostics.warnings) {
            // A message can hold the folder twice, once for the including file and once for the
            // included one, so the search repeats until none is left. Each pass shortens the text,
            // which ends the loop.
            for (size_t at; (at = warning.find(folder + "/")) != std::string::npos;) {
                warning.erase(at, folder.size() + 1);
            }
            shortened.push_back(warning);
        }
        auto expected = warnings.find(name);
        EXPECT_EQ(expected != warnings.end() ? expected->second : std::vector<std::string>(), shortened);

        ASSERT_TRUE(config) << error;
        EXPECT_EQ(path, config->path());

        /* Every setting resolves without trouble. */
        Environment environment;
        environment.insertFront(config->level(), false);
        environment.computeValues(Condition::Empty());
        // Naming an SDK and an architecture lets settings with such conditions take part as well.
        environment.computeValues(Condition({ { "sdk", "iphoneos17.0" }, { "arch", "arm64" } }));
    }
}

TEST(XCConfigCorpus, IncludeChainOrder)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem filesystem;
    std::string path = testsupport::CorpusDir() + "/xcconfig/CocoaPods-Xcodeproj/config-with-include.xcconfig";
    auto config = Config::Load(&filesystem, Environment(), path);
    ASSERT_TRUE(config);

    Environment environment;
    environment.insertFront(config->level(), false);
    auto values = environment.computeValues(Condition::Empty());
    EXPECT_EQ("OVERRIDE", values.at("A_BUILD_SETTING"));
    EXPECT_EQ("SHOULD_PRECEDE", values.at("ANOTHER_BUILD_SETTING"));
    EXPECT_EQ("YES", values.at("FIRST_BUILD_SETTING"));
    EXPECT_EQ("YES", values.at("SECOND_BUILD_SETTING"));
    EXPECT_EQ("YES", values.at("THIRD_BUILD_SETTING"));
    // The exact count shows that the chain brings in these five names and no others.
    EXPECT_EQ(5u, values.size());
}

TEST(XCConfigCorpus, CommentsAndWhitespace)
{
    ZENDREL_REQUIRE_CORPUS();
    libutil::DefaultFilesystem filesystem;
    std::string folder = testsupport::CorpusDir() + "/xcconfig/";

    auto children = Config::Load(&filesystem, Environment(), folder + "tuist-XcodeProj/XCConfigs/Children.xcconfig");
    ASSERT_TRUE(children);
    Environment environment;
    environment.insertFront(children->level(), false);
    EXPECT_EQ("Test/", environment.resolve("CONFIGURATION_BUILD_DIR"));
    EXPECT_EQ("-Onone", environment.resolve("SWIFT_OPTIMIZATION_LEVEL"));

    auto whitespace = Config::Load(&filesystem, Environment(), folder + "CocoaPods-Xcodeproj/differing-whitespace.xcconfig");
    ASSERT_TRUE(whitespace);
    Environment spaced;
    spaced.insertFront(whitespace->level(), false);
    EXPECT_EQ("Value3", spaced.resolve("Key3"));
    EXPECT_EQ("Value5", spaced.resolve("Key5", Condition({ { "sub3", "sub4" } })));
    // Without the sub3 condition the value does not apply, and the name resolves to an empty
    // string instead.
    EXPECT_EQ("", spaced.resolve("Key5"));
}
