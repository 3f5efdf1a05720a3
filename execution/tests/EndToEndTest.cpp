/*
 * Both executors on real projects, through the build runner (the build
 * command as far as the executors need it), with our developer directory
 * and the host's compiler: the Ninja files regenerate only when the request
 * or a loaded file changes, a header edit recompiles only its includers,
 * and the simple executor makes the same files as Ninja.
 */

#include "PlanningTestSupport.h"

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <utime.h>
#include <sys/time.h>

using testsupport::ProgramResult;
using testsupport::RunProgram;

namespace {

// Makes the parent folder first, because an ofstream does not create folders. The path must
// contain a '/': without one, `folder` would be the whole name and mkdir would make a folder where
// the file belongs. An existing file is replaced.
void WriteFile(std::string const &path, std::string const &contents)
{
    std::string folder = path.substr(0, path.rfind('/'));
    RunProgram("/bin/mkdir", { "-p", folder });
    std::ofstream(path) << contents;
}

/* Marks the file changed now: after every file the builds before wrote.
 * (A time ahead of the clock would leave Ninja's files older than their
 * inputs however often they were regenerated.) */
void Touch(std::string const &path)
{
    // Null times mean the current time for both access and modification; the contents stay as they
    // are.
    utimes(path.c_str(), nullptr);
}

// Counts matches that do not overlap, as the search resumes after the end of each: "aa" is found
// twice in "aaaa". `part` must not be empty, or the search would find the same place forever.
size_t Count(std::string const &text, std::string const &part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// Compares whole lines, unlike Count: for "same", the line "same" counts but "/bin/echo same" does
// not.
size_t CountLines(std::string const &text, std::string const &line)
{
    std::istringstream stream(text);
    size_t count = 0;
    for (std::string each; std::getline(stream, each);) {
        count += each == line ? 1 : 0;
    }
    return count;
}

// Takes the path of the Ninja file from what the runner wrote to standard error; empty when it
// wrote no such line, which callers must check before use.
std::string WrittenNinja(std::string const &err)
{
    std::string const prefix = "Wrote Ninja: ";
    size_t at = err.find(prefix);
    if (at == std::string::npos) {
        return std::string();
    }
    // The length is the line's end less the start and the prefix: in "Wrote Ninja: /b/n\n" the
    // break is at 17 and the prefix has 13 characters, which leaves 4 for "/b/n".
    return err.substr(at + prefix.size(), err.find('\n', at) - at - prefix.size());
}

/* The files below `root` whose names end in one of `suffixes`, relative to
 * the project's own derived-data folder (whose name hashes its path). */
std::vector<std::string> FilesOf(std::string const &root, std::vector<std::string> const &suffixes)
{
    std::vector<std::string> files;
    for (std::string const &path : testsupport::FilesBelow(root, suffixes)) {
        // `root` must have no slash at its end, since one character is skipped for the separator.
        std::string relative = path.substr(root.size() + 1);
        // Cuts the first folder: "Sample-x/Build/a.o" becomes "/Build/a.o". A file directly below
        // `root` has no '/' left, and substr would throw.
        files.push_back(relative.substr(relative.find('/')));
    }
    // Sorted so that two lists can be compared, and indexed, whatever order the folders were read
    // in.
    std::sort(files.begin(), files.end());
    return files;
}

// GoogleTest makes a new fixture for each test, so each starts with its own temporary folder and
// an empty home, and no build products of another test can satisfy it.
class EndToEnd : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory temporary;
    std::string runner = testsupport::BinDir() + "/execution_build_runner";

    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so a host without these programs
        // reports a skip and not a failure.
        if (testsupport::FindProgram("ninja").empty() || testsupport::FindProgram("clang").empty()) {
            GTEST_SKIP() << "ninja or clang not in PATH";
        }
        // The runner is a separate process, so its developer folder and home are handed over
        // through the environment. HOME lies in the temporary folder because derived data goes
        // below it. Both variables stay set in this process, so SetUp sets them again for each
        // test.
        setenv("DEVELOPER_DIR", (testsupport::FixturesDir() + "/developer").c_str(), 1);
        setenv("HOME", (temporary.path() + "/home").c_str(), 1);
    }

    ProgramResult build(std::vector<std::string> const &arguments)
    {
        return RunProgram(runner, arguments);
    }
};

}

// One project goes through a chain of builds, each relying on the state the one before left: first
// build, no change, edited header, edited project, changed request. The order of the steps
// therefore matters.
TEST_F(EndToEnd, NinjaRebuildsOnlyWhatChanged)
{
    std::string root = temporary.path() + "/Tools";
    plantest::ProjectSpec spec;
    spec.settings = "SDKROOT = linux;";
    plantest::TargetSpec tool("Tool");
    tool.sources = { "a.c", "b.c" };
    spec.targets.push_back(tool);
    WriteFile(root + "/Tools.xcodeproj/project.pbxproj", plantest::ProjectText(spec));
    WriteFile(root + "/h.h", "#define VALUE 1\n");
    // Only this source includes h.h, so a header edit has one object to remake. b.c declares a()
    // itself to stay independent of the header.
    WriteFile(root + "/a.c", "#include \"h.h\"\nint a(void) { return VALUE; }\n");
    WriteFile(root + "/b.c", "int a(void);\nint main(void) { return a() - 1; }\n");
    std::vector<std::string> request = { "-executor", "ninja", "-project", root + "/Tools.xcodeproj", "-configuration", "Debug" };

    ProgramResult first = build(request);
    ASSERT_EQ(0, first.status) << first.out << first.err;
    // The runner's own generation is announced on standard error, while regeneration run by Ninja
    // shows in standard output. The search is case-sensitive, so "Generating" does not match
    // inside "Regenerating".
    EXPECT_EQ(1u, Count(first.err, "Generating Ninja files...\n")) << first.err;
    EXPECT_EQ(2u, Count(first.out, "CompileC ")) << first.out;
    std::string ninjaFile = WrittenNinja(first.err);
    ASSERT_FALSE(ninjaFile.empty());

    /* Nothing changed: no regeneration and nothing to run. */
    ProgramResult second = build(request);
    ASSERT_EQ(0, second.status) << second.err;
    EXPECT_EQ(0u, Count(second.err, "Generating")) << second.err;
    EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do.")) << second.out;
    // Asks Ninja directly, without the runner in front; -n makes it say what it would run without
    // running it. This shows that the written file is up to date by its own rules.
    ProgramResult dry = RunProgram(testsupport::FindProgram("ninja"), { "-n", "-f", ninjaFile });
    EXPECT_NE(std::string::npos, dry.out.find("ninja: no work to do.")) << dry.out;

    /* The depfile reaches Ninja through prereqconv: only a.c includes h.h. */
    Touch(root + "/h.h");
    ProgramResult header = build(request);
    ASSERT_EQ(0, header.status) << header.err;
    EXPECT_EQ(1u, Count(header.out, "CompileC ")) << header.out;
    // The space after the name ends the path, so the match is the object a.o itself and not a
    // longer name that starts the same way.
    EXPECT_NE(std::string::npos, header.out.find("/a.o ")) << header.out;

    /* An edited project regenerates once, then nothing is left to do. */
    Touch(root + "/Tools.xcodeproj/project.pbxproj");
    // Touch changed the project's time but not its text, so the new statements equal the old ones:
    // one regeneration, and no compile.
    ProgramResult edited = build(request);
    ASSERT_EQ(0, edited.status) << edited.err;
    EXPECT_EQ(1u, Count(edited.out, "Regenerating Ninja files...")) << edited.out;
    EXPECT_EQ(0u, Count(edited.out, "CompileC ")) << edited.out;
    // Would catch a regeneration that leaves its outputs older than their inputs, as Ninja would
    // then regenerate on every build.
    ProgramResult after = build(request);
    EXPECT_EQ(0u, Count(after.out, "Regenerating")) << after.out;
    EXPECT_NE(std::string::npos, after.out.find("ninja: no work to do.")) << after.out;

    /* A different request regenerates before Ninja starts. */
    request.push_back("OTHER_CFLAGS=-DCHANGED");
    // The same request with one more setting. No file was edited, so the message on standard error
    // shows that the runner itself noticed the difference before it started Ninja.
    ProgramResult changed = build(request);
    ASSERT_EQ(0, changed.status) << changed.err;
    EXPECT_EQ(1u, Count(changed.err, "Generating Ninja files...\n")) << changed.err;
}

// Both projects have a target "Tool" with the same identifier, so neither name nor identifier
// alone tells them apart; intermediate files and Ninja statements must still stay separate.
TEST_F(EndToEnd, SameNamedTargetsOfTwoProjects)
{
    std::string root = temporary.path() + "/Both";
    for (std::string const name : { "One", "Two" }) {
        plantest::ProjectSpec spec;
        spec.settings = "SDKROOT = linux;";
        plantest::TargetSpec tool("Tool");
        // The sources are named after the projects, so that the objects One.o and Two.o show which
        // target made them.
        tool.sources = { name + ".c" };
        /* Same target names; the products themselves must not collide. */
        tool.settings = "PRODUCT_NAME = Tool" + name + ";";
        spec.targets.push_back(tool);
        WriteFile(root + "/" + name + "/" + name + ".xcodeproj/project.pbxproj", plantest::ProjectText(spec));
        WriteFile(root + "/" + name + "/" + name + ".c", "int main(void) { return 0; }\n");
    }
    WriteFile(root + "/W.xcworkspace/contents.xcworkspacedata", plantest::WorkspaceText(
        "<FileRef location=\"group:One/One.xcodeproj\"></FileRef>\n<FileRef location=\"group:Two/Two.xcodeproj\"></FileRef>"));
    WriteFile(root + "/W.xcworkspace/xcshareddata/xcschemes/Main.xcscheme", plantest::SchemeText({
        { "One/One.xcodeproj", "T_Tool", "Tool" },
        { "Two/Two.xcodeproj", "T_Tool", "Tool" },
    }, false, false));

    // Both executors run on the same tree and home, Ninja first. The simple one is still expected
    // to compile both files, and since there must again be two objects and not four, it must write
    // them to the same paths.
    for (std::string const executor : { "ninja", "simple" }) {
        SCOPED_TRACE(executor);
        ProgramResult result = build({ "-executor", executor, "-workspace", root + "/W.xcworkspace", "-scheme", "Main", "-configuration", "Debug" });
        ASSERT_EQ(0, result.status) << result.out << result.err;
        EXPECT_EQ(2u, Count(result.out, "CompileC ")) << result.out;
        // The root here is the home folder, so what FilesOf cuts is the first folder in it and not
        // the project's; that does no harm, as just the ends of the paths are checked.
        std::vector<std::string> objects = FilesOf(temporary.path() + "/home", { ".o" });
        // An assertion and not an expectation, since the next lines index the list.
        ASSERT_EQ(2u, objects.size());
        EXPECT_NE(std::string::npos, objects[0].find("/One.o"));
        EXPECT_NE(std::string::npos, objects[1].find("/Two.o"));
    }
}

// Builds one target of the sample with each executor, from separate copies and into separate
// homes, then compares the names of the files made. It compares paths, not contents; that the
// program works is checked by running it.
TEST_F(EndToEnd, BothExecutorsMakeTheSameFilesOfTheSampleProject)
{
    std::string sample = testsupport::FixturesDir() + "/projects/Sample";
    std::vector<std::vector<std::string>> made;
    for (std::string const executor : { "simple", "ninja" }) {
        SCOPED_TRACE(executor);
        std::string copy = temporary.path() + "/" + executor;
        ASSERT_EQ(0, RunProgram("/bin/cp", { "-R", sample, copy }).status);
        // Replaces the home that SetUp chose, so that files left by the first executor cannot
        // stand in for those of the second.
        setenv("HOME", (temporary.path() + "/home-" + executor).c_str(), 1);

        ProgramResult result = build({ "-executor", executor, "-project", copy + "/Sample.xcodeproj", "-target", "Greeter", "-configuration", "Debug", "SDKROOT=linux" });
        ASSERT_EQ(0, result.status) << result.out << result.err;
        std::string derived = temporary.path() + "/home-" + executor + "/Library/Developer/Xcode/DerivedData";
        // The copies lie at different paths, so their derived-data folders have different names;
        // FilesOf cuts that part to make the lists comparable. The slash in "/Greeter" limits the
        // match to files of exactly that name, not others that end in it.
        made.push_back(FilesOf(derived, { ".o", ".hmap", ".a", "/Greeter" }));

        /* The program runs. */
        std::vector<std::string> programs = testsupport::FilesBelow(derived, { "/Products/Debug-linux/Greeter" });
        // Just one program may match, as front() needs one and a second would leave open which was
        // run.
        ASSERT_EQ(1u, programs.size());
        ProgramResult greeting = RunProgram(programs.front(), {});
        EXPECT_EQ(0, greeting.status) << greeting.err;
        EXPECT_FALSE(greeting.out.empty());

        if (executor == "ninja") {
            // The request must be word for word the one above, because a changed request would
            // regenerate.
            ProgramResult again = build({ "-executor", executor, "-project", copy + "/Sample.xcodeproj", "-target", "Greeter", "-configuration", "Debug", "SDKROOT=linux" });
            EXPECT_EQ(0, again.status) << again.err;
            EXPECT_EQ(0u, Count(again.err, "Generating")) << again.err;
            EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << again.out;
        }
    }
    ASSERT_EQ(2u, made.size());
    // Two empty lists would be equal too, so the comparison below means something only when files
    // were found.
    EXPECT_FALSE(made[0].empty());
    EXPECT_EQ(made[0], made[1]);
}

/* Statements are unique across the whole build: two targets reading the same
 * source through script phases, a script input that another target makes,
 * and two targets running the same command in the same folder. */
TEST_F(EndToEnd, TargetsSharingInputsAndCommands)
{
    std::string root = temporary.path() + "/Scripts";
    // These helpers write the project's objects as text. The configuration list takes the given
    // identifier and its one configuration the same with "D" added: "LTONE" lists "LTONED".
    auto configurations = [](std::string const &id) {
        return id + " = {isa = XCConfigurationList; buildConfigurations = (" + id + "D); defaultConfigurationName = Debug; };\n" +
               id + "D = {isa = XCBuildConfiguration; buildSettings = { SDKROOT = linux; }; name = Debug; };\n";
    };
    // `text` lands inside a quoted string of the project file, so a quote meant for the shell must
    // arrive as \" there, which takes \\\" in a C++ literal.
    auto script = [](std::string const &id, std::string const &inputs, std::string const &outputs, std::string const &text) {
        return id + " = {isa = PBXShellScriptBuildPhase; buildActionMask = 2147483647; files = (); inputPaths = (" + inputs +
               "); outputPaths = (" + outputs + "); runOnlyForDeploymentPostprocessing = 0; shellPath = /bin/sh; shellScript = \"" + text + "\"; };\n";
    };
    // The configuration list is found by convention, "L" before the target's identifier, so TFIRST
    // needs configurations("LTFIRST") among the objects.
    auto aggregate = [](std::string const &id, std::string const &name, std::string const &phase, std::string const &dependencies) {
        return id + " = {isa = PBXAggregateTarget; buildConfigurationList = L" + id + "; buildPhases = (" + phase + "); dependencies = (" +
               dependencies + "); name = " + name + "; productName = " + name + "; };\n";
    };
    // Tool, argument and folder do not depend on the parameters, so two such targets run the
    // identical command "/bin/echo same" in the project's folder.
    auto legacy = [](std::string const &id, std::string const &name) {
        return id + " = {isa = PBXLegacyTarget; buildArgumentsString = same; buildConfigurationList = L" + id +
               "; buildPhases = (); buildToolPath = /bin/echo; buildWorkingDirectory = \"$(PROJECT_DIR)\"; dependencies = (); name = " + name +
               "; passBuildSettingsInEnvironment = 0; productName = " + name + "; };\n";
    };
    // First copies shared.txt to made.txt; Second reads both and writes second.txt. DEP orders
    // them, and made.txt is at once an output of First and an input of Second. The two legacy
    // targets depend on nothing.
    std::string objects =
        "ROOT = {isa = PBXProject; attributes = { }; buildConfigurationList = LROOT; compatibilityVersion = \"Xcode 3.2\"; mainGroup = MAIN; "
        "projectDirPath = \"\"; projectRoot = \"\"; targets = (TFIRST, TSECOND, TONE, TTWO); };\n"
        "MAIN = {isa = PBXGroup; children = (); sourceTree = \"<group>\"; };\n" +
        configurations("LROOT") + configurations("LTFIRST") + configurations("LTSECOND") + configurations("LTONE") + configurations("LTTWO") +
        script("SFIRST", "\"$(SRCROOT)/shared.txt\"", "\"$(SRCROOT)/made.txt\"", "cp \\\"$SRCROOT/shared.txt\\\" \\\"$SRCROOT/made.txt\\\"") +
        script("SSECOND", "\"$(SRCROOT)/shared.txt\", \"$(SRCROOT)/made.txt\"", "\"$(SRCROOT)/second.txt\"", "cat \\\"$SRCROOT/made.txt\\\" \\\"$SRCROOT/shared.txt\\\" > \\\"$SRCROOT/second.txt\\\"") +
        aggregate("TFIRST", "First", "SFIRST", "") +
        aggregate("TSECOND", "Second", "SSECOND", "DEP") +
        "DEP = {isa = PBXTargetDependency; target = TFIRST; targetProxy = PROXY; };\n"
        "PROXY = {isa = PBXContainerItemProxy; containerPortal = ROOT; proxyType = 1; remoteGlobalIDString = TFIRST; remoteInfo = First; };\n" +
        legacy("TONE", "MakeOne") + legacy("TTWO", "MakeTwo");
    WriteFile(root + "/Scripts.xcodeproj/project.pbxproj",
              "// !$*UTF8*$!\n{\narchiveVersion = 1;\nclasses = {};\nobjectVersion = 46;\nobjects = {\n" + objects + "};\nrootObject = ROOT;\n}\n");
    WriteFile(root + "/shared.txt", "shared\n");

    for (std::string const executor : { "ninja", "simple" }) {
        SCOPED_TRACE(executor);
        // Without this the second executor would find the files of the first, and the check of
        // second.txt could pass although no script ran.
        RunProgram("/bin/rm", { "-f", root + "/made.txt", root + "/second.txt" });
        ProgramResult result = build({ "-executor", executor, "-project", root + "/Scripts.xcodeproj", "-alltargets" });
        ASSERT_EQ(0, result.status) << result.out << result.err;
        // Each legacy target must run its echo, though the commands are identical: merging them
        // would leave one line. Whole lines are compared so that a printed command does not count
        // as its output.
        EXPECT_EQ(2u, CountLines(result.out, "same")) << result.out;
        std::ifstream second(root + "/second.txt");
        std::stringstream text;
        text << second.rdbuf();
        // The first line comes from made.txt, a copy of shared.txt, and the second from shared.txt
        // itself. If Second ran before First, made.txt would not be there to read.
        EXPECT_EQ("shared\nshared\n", text.str());
    }
}
