/*
 * What a failed build says: nothing about generating files for a project
 * that does not load, one line for one fault, and the step that failed in
 * the summary.
 */

#include "EndToEndSupport.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::ProgramResult;

namespace {

// Streamed into the expectations below, so that a failure shows the status and both output streams
// of the run.
std::string Log(ProgramResult const &result)
{
    return "status " + std::to_string(result.status) + "\n--- out\n" + result.out + "--- err\n" + result.err;
}

// Counts the lines that begin with "error: ". The first line has no newline before it and is
// tested on its own; later ones are found by the newline in front of them. "error: a\nnote\nerror:
// b" gives 2, an empty text 0, and "error: " in the middle of a line is not counted.
size_t ErrorLineCount(std::string const &text)
{
    size_t count = text.compare(0, 7, "error: ") == 0 ? 1 : 0;
    for (size_t at = text.find("\nerror: "); at != std::string::npos; at = text.find("\nerror: ", at + 1)) {
        ++count;
    }
    return count;
}

std::vector<std::string> BuildCalc()
{
    return { "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-sdk", e2e::BuildSDK, "-executor", "ninja" };
}

}

TEST(BuildMessages, NoGeneratingLineForAProjectThatDoesNotLoad)
{
    e2e::Sandbox sandbox;
    // The braces stay open, so the text cannot be parsed as a property list and loading has to
    // fail.
    sandbox.write("CalcTool/CalcTool.xcodeproj/project.pbxproj", "// !$*UTF8*$!\n{ objects = { broken\n");
    ProgramResult project = sandbox.zendrel(BuildCalc());
    EXPECT_EQ(1, project.status) << Log(project);
    EXPECT_EQ(std::string::npos, project.err.find("Generating Ninja files")) << Log(project);
    EXPECT_NE(std::string::npos, project.err.find("error: unable to load workspace\n")) << Log(project);

    // The second way not to load: the workspace does not exist at all, where the project above
    // exists but is malformed.
    ProgramResult workspace = sandbox.zendrel({ "-workspace", "Missing.xcworkspace", "-scheme", "Calc", "-sdk", e2e::BuildSDK, "-executor", "ninja" });
    EXPECT_EQ(1, workspace.status) << Log(workspace);
    EXPECT_EQ(std::string::npos, workspace.err.find("Generating Ninja files")) << Log(workspace);
}

TEST(BuildMessages, UnwritableHashFileIsOneError)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
    e2e::Sandbox sandbox;
    ProgramResult first = sandbox.zendrel(BuildCalc());
    ASSERT_EQ(0, first.status) << Log(first);

    /* A folder where the hash file goes cannot be replaced by the file. */
    std::vector<std::string> hashes = testsupport::FilesBelow(sandbox.home(), { "/.ninja-configuration" });
    // Exactly one hash file must exist before front() is used; the blocking folder then takes the
    // very path the second build writes to.
    ASSERT_EQ(1u, hashes.size());
    fs::remove(hashes.front());
    // The entry inside keeps the folder from being empty, so removing an empty folder would not
    // clear the path either.
    fs::create_directories(hashes.front() + "/inside");

    ProgramResult again = sandbox.zendrel(BuildCalc());
    EXPECT_EQ(1, again.status) << Log(again);
    EXPECT_NE(std::string::npos, again.err.find("error: failed to generate ninja configuration hash\n")) << Log(again);
    // The exact count catches a caller that reports the same fault again in other words.
    EXPECT_EQ(1u, ErrorLineCount(again.err)) << Log(again);
}

TEST(BuildMessages, UnwritableDerivedDataNamesTheFailedStep)
{
    e2e::Sandbox sandbox;
    /* A file where the derived-data folder should be: nothing can be made below it. */
    fs::create_directories(sandbox.home() + "/Library/Developer/Xcode");
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // zendrel starts.
    std::ofstream(sandbox.home() + "/Library/Developer/Xcode/DerivedData") << "not a folder\n";

    ProgramResult result = sandbox.zendrel({ "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-sdk", e2e::BuildSDK, "-executor", "simple" });
    EXPECT_EQ(1, result.status) << Log(result);
    // The text stops after "DerivedData/" because the rest of the path is not fixed here.
    EXPECT_NE(std::string::npos, result.out.find("The following build commands failed:\n    WriteAuxiliaryFile " + sandbox.home() + "/Library/Developer/Xcode/DerivedData/"))
        << Log(result);
    EXPECT_NE(std::string::npos, result.out.find("(1 failure)\n")) << Log(result);
    // A build that fails must not end in a summary that counts no failure.
    EXPECT_EQ(std::string::npos, result.out.find("(0 failures)")) << Log(result);
}
