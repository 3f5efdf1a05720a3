/*
 * zendrel as a user runs it, for the questions that build nothing: its
 * version, the SDKs and tools of the developer directory, and the targets,
 * configurations, schemes and settings of the Calc projects.
 */

#include "EndToEndSupport.h"

using testsupport::ProgramResult;

// Each test starts zendrel in a sandbox of its own, asks it one or more questions on the command
// line and holds the exit status and the printed text against what is expected. No sandbox
// outlives its test, so the tests can run in any order. Short answers are compared whole, while
// long ones, or ones that hold folder names, are searched for single lines. ASSERT guards the
// results that later steps build on; EXPECT lets a test go on and report further mismatches.
TEST(Information, Version)
{
    e2e::Sandbox sandbox;
    ProgramResult result = sandbox.zendrel({ "-version" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("zendrel version 0.1\nBuild version 1\n", result.out);
    EXPECT_EQ("", result.err);
}

TEST(Information, ShowSDKs)
{
    e2e::Sandbox sandbox;
    ProgramResult result = sandbox.zendrel({ "-showsdks" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_NE(std::string::npos, result.out.find("macOS SDKs:\n")) << result.out;
    // The run of spaces is part of the match, so a change of the column width fails here too.
    EXPECT_NE(std::string::npos, result.out.find("\tmacOS 14.2                      -sdk macosx14.2\n")) << result.out;
    EXPECT_EQ("\n\n", result.out.substr(result.out.size() - 2));
    EXPECT_EQ("", result.err);
}

TEST(Information, FindExecutableInTheToolchain)
{
    // Nothing is compiled here; the real clang only gives the link made below something to point
    // at.
    std::string clang = testsupport::FindProgram("clang");
    if (clang.empty()) {
        GTEST_SKIP() << "clang is not installed in PATH";
    }
    /* A developer directory whose default toolchain holds a clang. */
    e2e::Sandbox sandbox;
    std::string developer = sandbox.root() + "/developer";
    // The copy keeps the link out of the developer directory that other tests use. Since the
    // destination does not exist yet, cp makes it the copy itself; otherwise the copy would land
    // one level deeper and the paths below would miss it.
    ASSERT_EQ(0, testsupport::RunProgram("/bin/cp", { "-R", e2e::DeveloperDir(), developer }).status);
    std::string bin = developer + "/Toolchains/XcodeDefault.xctoolchain/usr/bin";
    ASSERT_EQ(0, testsupport::RunProgram("/bin/mkdir", { "-p", bin }).status);
    ASSERT_EQ(0, testsupport::RunProgram("/bin/ln", { "-sf", clang, bin + "/clang" }).status);

    ProgramResult found = sandbox.zendrel({ "-find-executable", "clang" }, "", developer);
    EXPECT_EQ(0, found.status) << found.err;
    // The expected path is that of the link, not of the clang it points to, so the answer must
    // come from the given developer directory and leave the link unresolved.
    EXPECT_EQ(bin + "/clang\n", found.out);
    EXPECT_EQ("", found.err);

    // The shorter option, with an SDK named, must give the same answer as the search without one.
    ProgramResult same = sandbox.zendrel({ "-find", "clang", "-sdk", "macosx14.2" }, "", developer);
    EXPECT_EQ(0, same.status) << same.err;
    EXPECT_EQ(found.out, same.out);

    ProgramResult missing = sandbox.zendrel({ "-find-executable", "no-such-compiler" }, "", developer);
    EXPECT_EQ(1, missing.status);
    // A failed search leaves the output empty, so a script that captures the path gets no text in
    // its place.
    EXPECT_EQ("", missing.out);
    EXPECT_EQ("error: 'no-such-compiler' not found\n", missing.err);
}

TEST(Information, ListProjectFoundInTheWorkingFolder)
{
    e2e::Sandbox sandbox;
    ProgramResult result = sandbox.zendrel({ "-list" }, "CalcTool");
    EXPECT_EQ(0, result.status) << result.err;
    // The order of the targets counts: calc comes before All, which sorting by name would turn
    // round.
    EXPECT_EQ(
        "Information about project \"CalcTool\":\n"
        "    Targets:\n"
        "        calc\n"
        "        All\n"
        "\n"
        "    Build Configurations:\n"
        "        Debug\n"
        "        Release\n"
        "\n"
        "    If no build configuration is specified and -scheme is not passed then \"Release\" is used.\n"
        "\n"
        "\n"
        "    This project contains no scheme.\n",
        result.out);
    EXPECT_EQ("", result.err);
}

TEST(Information, ListWorkspace)
{
    e2e::Sandbox sandbox;
    ProgramResult result = sandbox.zendrel({ "-list", "-workspace", "Calc.xcworkspace" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ(
        "Information about workspace \"Calc\":\n"
        "    Schemes:\n"
        "        Calc\n"
        "\n",
        result.out);
    EXPECT_EQ("", result.err);
}

TEST(Information, ListErrors)
{
    e2e::Sandbox sandbox;
    /* The fixture's own folder holds no project bundle. */
    ProgramResult none = sandbox.zendrel({ "-list" });
    // Failing to open a project or workspace ends with 255, unlike the 1 of an executable that is
    // not found.
    EXPECT_EQ(255, none.status);
    EXPECT_EQ("error: no project found\n", none.err);

    ProgramResult workspace = sandbox.zendrel({ "-list", "-workspace", "Missing.xcworkspace" });
    EXPECT_EQ(255, workspace.status);
    EXPECT_EQ("error: unable to open workspace 'Missing.xcworkspace'\n", workspace.err);
}

TEST(Information, ShowBuildSettingsInDependencyOrder)
{
    e2e::Sandbox sandbox;
    ProgramResult debug = sandbox.zendrel({ "-showBuildSettings", "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-configuration", "Debug" });
    EXPECT_EQ(0, debug.status) << debug.err;
    EXPECT_EQ("", debug.err);

    // Only calc is asked for; the block of CalcKit is there because calc depends on it, and it
    // must come first.
    size_t kit = debug.out.find("Build settings for action build and target CalcKit:\n");
    size_t calc = debug.out.find("Build settings for action build and target calc:\n");
    ASSERT_NE(std::string::npos, kit) << debug.out;
    ASSERT_NE(std::string::npos, calc) << debug.out;
    EXPECT_LT(kit, calc);
    // Position 0 means that nothing is printed ahead of the first block.
    EXPECT_EQ(0u, debug.out.find("Build settings for action build and target "));
    EXPECT_EQ("\n\n", debug.out.substr(debug.out.size() - 2));

    std::string calcBlock = debug.out.substr(calc);
    // The newline and indent in front tie each search to a whole line; without them "PRODUCT_NAME
    // = calc" could also match the end of a FULL_PRODUCT_NAME line. CALC_FACTOR=3 is set in the
    // tool's configuration file and must be joined with DEBUG=1, not replace it.
    EXPECT_NE(std::string::npos, calcBlock.find("\n    GCC_PREPROCESSOR_DEFINITIONS = DEBUG=1 CALC_FACTOR=3\n"));
    EXPECT_NE(std::string::npos, calcBlock.find("\n    GCC_C_LANGUAGE_STANDARD = c99\n"));
    EXPECT_NE(std::string::npos, calcBlock.find("\n    CONFIGURATION = Debug\n"));
    EXPECT_NE(std::string::npos, calcBlock.find("\n    PRODUCT_NAME = calc\n"));
    /* Products go to the derived data below the user's home folder. */
    EXPECT_NE(std::string::npos, calcBlock.find("\n    BUILT_PRODUCTS_DIR = " + sandbox.home() + "/Library/Developer/Xcode/DerivedData/CalcTool-")) << calcBlock;

    // The block is cut where calc begins, so that a setting of calc cannot pass for one of
    // CalcKit: with kit at 0 and calc at 5000 it is 5000 characters long. EXPECT_LT above does not
    // end the test, so a wrong order can get here and then takes the rest of the text.
    std::string kitBlock = debug.out.substr(kit, calc > kit ? calc - kit : std::string::npos);
    EXPECT_NE(std::string::npos, kitBlock.find("\n    GCC_C_LANGUAGE_STANDARD = gnu99\n"));
    EXPECT_NE(std::string::npos, kitBlock.find("\n    FULL_PRODUCT_NAME = libCalcKit.a\n"));

    /* The command line wins over the project and its base configuration. */
    ProgramResult release = sandbox.zendrel({ "-showBuildSettings", "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-configuration", "Release",
        "GCC_C_LANGUAGE_STANDARD=gnu11" });
    EXPECT_EQ(0, release.status) << release.err;
    // When the header is missing, find gives npos, and substr would throw on it. The smaller of
    // the two positions gives an empty block instead, and the checks below fail with the output
    // shown.
    std::string releaseBlock = release.out.substr(std::min(release.out.size(), release.out.find("target calc:\n")));
    EXPECT_NE(std::string::npos, releaseBlock.find("\n    GCC_PREPROCESSOR_DEFINITIONS = NDEBUG=1 CALC_FACTOR=3\n")) << release.out;
    EXPECT_NE(std::string::npos, releaseBlock.find("\n    GCC_C_LANGUAGE_STANDARD = gnu11\n"));
    EXPECT_NE(std::string::npos, releaseBlock.find("\n    GCC_OPTIMIZATION_LEVEL = s\n"));
}

TEST(Information, ShowBuildSettingsOfASchemeOrderTheLibraryFirst)
{
    e2e::Sandbox sandbox;
    ProgramResult result = sandbox.zendrel({ "-showBuildSettings", "-workspace", "Calc.xcworkspace", "-scheme", "Calc" });
    EXPECT_EQ(0, result.status) << result.err;
    size_t kit = result.out.find("and target CalcKit:\n");
    size_t calc = result.out.find("and target calc:\n");
    ASSERT_NE(std::string::npos, kit) << result.out;
    ASSERT_NE(std::string::npos, calc) << result.out;
    EXPECT_LT(kit, calc);
    // Only the presence of CalcShared is checked, not its place in the order.
    EXPECT_NE(std::string::npos, result.out.find("and target CalcShared:\n"));
    /* A scheme that names no configuration builds Debug. */
    EXPECT_NE(std::string::npos, result.out.find("\n    CONFIGURATION = Debug\n"));
    // The folder takes its name from the workspace here, where a request for the project gave
    // CalcTool. The hyphen tells them apart, as "Calc-" does not match "CalcTool-".
    EXPECT_NE(std::string::npos, result.out.find("\n    BUILT_PRODUCTS_DIR = " + sandbox.home() + "/Library/Developer/Xcode/DerivedData/Calc-"));

    ProgramResult missing = sandbox.zendrel({ "-showBuildSettings", "-workspace", "Calc.xcworkspace", "-scheme", "Nope" });
    EXPECT_EQ(255, missing.status);
    EXPECT_EQ("error: unable to find scheme 'Nope'\n", missing.err);
}
