/*
 * Runs the zendrel program as a child process and checks its exit status, stdout and stderr as a
 * user would see them. The Zendrel helper starts it with a controlled environment, so settings of
 * the machine's own session do not reach it. The SDK cases rely on the fixture developer
 * directory, which has to offer macosx14.2 and no iphoneos. Fixed messages are compared whole,
 * while longer output is searched for the parts that matter.
 */
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

using testsupport::ProgramResult;

namespace {

/*
 * Runs the zendrel program with a clean environment: HOME in a fresh
 * folder, PATH, and DEVELOPER_DIR naming the developer directory of our own
 * (or `developer`; none when that is empty).
 */
ProgramResult Zendrel(std::vector<std::string> const &arguments, std::string const &developer = testsupport::FixturesDir() + "/developer")
{
    // Being static, the folder is made at the first call and shared by the later ones, so anything
    // a run leaves in HOME is there for the next.
    static testsupport::TemporaryDirectory home;
    // With -i, env starts from an empty environment, and the assignments that follow make up all
    // of it. The first word that is not an assignment is the program to run, so the variables must
    // come before zendrel and its arguments after it.
    std::vector<std::string> command = {
        "-i",
        "HOME=" + home.path(),
        "PATH=/usr/bin:/bin",
    };
    // An empty name leaves DEVELOPER_DIR out altogether instead of setting it to an empty value.
    if (!developer.empty()) {
        command.push_back("DEVELOPER_DIR=" + developer);
    }
    command.push_back(testsupport::BinDir() + "/zendrel");
    command.insert(command.end(), arguments.begin(), arguments.end());
    return testsupport::RunProgram("/usr/bin/env", command);
}

}

TEST(Program, VersionNeedsNoDeveloperDirectory)
{
    // The directory does not exist, so success shows that it was not needed. The -list argument is
    // there to show that -version wins.
    ProgramResult result = Zendrel({ "-version", "-list" }, "/nonexistent");
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("zendrel version 0.1\nBuild version 1\n", result.out);
    EXPECT_EQ("", result.err);
}

TEST(Program, BadArgumentPrintsUsage)
{
    ProgramResult result = Zendrel({ "-list", "-sdk" });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(0u, result.err.find("error: "));
    // The first empty line must be the very end of stderr, so nothing follows the message. For
    // "error: x\n\n" the size is 10 and the pair of newlines is found at 8, which leaves 2.
    EXPECT_EQ(2u, result.err.size() - result.err.find("\n\n"));
    // The usage text goes to stdout while the error goes to stderr, so the two are checked apart.
    EXPECT_EQ(0u, result.out.find("Usage: zendrel "));

    ProgramResult unknown = Zendrel({ "-frobnicate" });
    EXPECT_EQ(1, unknown.status);
    EXPECT_EQ("error: unknown argument -frobnicate\n\n", unknown.err);
}

TEST(Program, HelpListsOptions)
{
    ProgramResult result = Zendrel({ "-help" });
    EXPECT_EQ(0, result.status);
    EXPECT_NE(std::string::npos, result.out.find("Options:\n    -usage                                      print brief usage instructions\n"));
    EXPECT_NE(std::string::npos, result.out.find("    -sdk NAME|PATH                              build using the SDK NAME"));
    EXPECT_EQ("\n\n", result.out.substr(result.out.size() - 2));
}

TEST(Program, ShowSDKs)
{
    ProgramResult result = Zendrel({ "-showsdks" });
    EXPECT_EQ(0, result.status) << result.err;
    // A heading followed at once by a tab means that at least one platform lists an SDK of its
    // own.
    EXPECT_NE(std::string::npos, result.out.find(" SDKs:\n\t")) << result.out;
    EXPECT_NE(std::string::npos, result.out.find("-sdk macosx14.2\n")) << result.out;
}

TEST(Program, VersionOfAnSDK)
{
    ProgramResult all = Zendrel({ "-version", "-sdk", "macosx14.2" });
    EXPECT_EQ(0, all.status) << all.err;
    EXPECT_NE(std::string::npos, all.out.find("SDKVersion: 14.2\n")) << all.out;
    // The leading newline ties the match to the start of a line; without it the "PlatformPath: "
    // line could be searched as well.
    EXPECT_NE(std::string::npos, all.out.find("\nPath: " + testsupport::FixturesDir() + "/developer/Platforms/MacOSX.platform/Developer/SDKs/MacOSX14.2.sdk\n")) << all.out;

    ProgramResult item = Zendrel({ "-version", "-sdk", "macosx14.2", "SDKVersion", "NoSuchKey" });
    EXPECT_EQ(0, item.status);
    // Comparing all of stdout shows that the heading and the keys are left out when items are
    // named.
    EXPECT_EQ("14.2\n", item.out);

    ProgramResult missing = Zendrel({ "-version", "-sdk", "iphoneos" });
    EXPECT_EQ(1, missing.status);
    EXPECT_EQ("error: cannot find sdk 'iphoneos'\n", missing.err);
}

TEST(Program, FindErrors)
{
    // The SDK is resolved before the tool is searched for, so the message is about the SDK and
    // does not mention clang.
    ProgramResult sdk = Zendrel({ "-find-executable", "clang", "-sdk", "iphoneos" });
    EXPECT_EQ(1, sdk.status);
    EXPECT_EQ("error: cannot find sdk 'iphoneos'\n", sdk.err);

    // No SDK is given, so the default "macosx" has to resolve in the fixture before the tool can
    // be reported as not found.
    ProgramResult tool = Zendrel({ "-find", "no-such-tool-anywhere" });
    EXPECT_EQ(1, tool.status);
    EXPECT_EQ("error: 'no-such-tool-anywhere' not found\n", tool.err);

    ProgramResult library = Zendrel({ "-find-library", "z" });
    EXPECT_EQ(0, library.status);
    EXPECT_EQ("warning: finding libraries is not supported\n", library.err);

    ProgramResult nodir = Zendrel({ "-showsdks" }, "");
    EXPECT_EQ(1, nodir.status);
    EXPECT_EQ("error: unable to find developer dir\n", nodir.err);
}

TEST(Program, UnimplementedKindsWarn)
{
    struct Case {
        char const *option;
        char const *warning;
    };
    Case const cases[] = {
        { "-checkFirstLaunchStatus", "warning: check first launch not implemented\n" },
        { "-exportArchive", "warning: export archive not implemented\n" },
        { "-exportLocalizations", "warning: localizations not implemented\n" },
    };
    for (Case const &entry : cases) {
        // The trace adds the option to a failure's output, since the checks in the loop share the
        // same source lines.
        SCOPED_TRACE(entry.option);
        ProgramResult result = Zendrel({ entry.option });
        EXPECT_EQ(0, result.status);
        EXPECT_EQ(entry.warning, result.err);
    }
}
