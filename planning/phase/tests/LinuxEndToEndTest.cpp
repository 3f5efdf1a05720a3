/*
 * Whole plans built on this machine: the Sample project's targets planned
 * for the linux platform of our developer directory, every outside command
 * of the plan run in priority order, and the program run. Built-in tools
 * (copies) are left to the executors.
 */

#include "../../core/tests/PlanningTestSupport.h"

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/PhaseInvocations.h>
#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <process/DefaultLauncher.h>
#include <process/MemoryContext.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <sys/stat.h>

using libutil::FSUtil;
using pbxbuild::Tool::Invocation;

namespace {

// The fixture carries a plan from project to program. SetUp opens the Sample project and makes a
// context whose products and intermediates go below the temporary directory, plan() turns one
// target into invocations, and run() carries them out on disk. Members are destroyed in reverse
// order, so the context goes before the planning state and the directory it was built from.
class LinuxPlan : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory temporary;
    plantest::Planning planning;
    std::unique_ptr<pbxbuild::Build::Context> context;

    void SetUp() override
    {
        // The plans are really run, so a machine without these two programs skips the tests
        // instead of failing them. A skip or a fatal failure in SetUp also keeps the test body
        // from running, so the bodies can use the context without a null check.
        if (testsupport::FindProgram("clang").empty() || testsupport::FindProgram("ar").empty()) {
            GTEST_SKIP() << "clang or ar is not installed";
        }
        ASSERT_NE(nullptr, planning.buildEnvironment);
        auto project = pbxproj::PBX::Project::Open(&planning.diskFilesystem, testsupport::FixturesDir() + "/projects/Sample/Sample.xcodeproj");
        ASSERT_NE(nullptr, project);
        auto workspace = pbxbuild::WorkspaceContext::Project(&planning.diskFilesystem, "tester", planning.buildEnvironment->baseEnvironment(), project);
        // SDKROOT picks the linux platform, and the two roots keep every product path predictable:
        // the tests look for products in build/Debug-linux below the temporary directory, which is
        // SYMROOT followed by configuration and platform.
        pbxsetting::Level overrides({
            pbxsetting::Setting::Create("SDKROOT", std::string("linux")),
            pbxsetting::Setting::Create("SYMROOT", temporary.path() + "/build"),
            pbxsetting::Setting::Create("OBJROOT", temporary.path() + "/obj"),
        });
        context.reset(new pbxbuild::Build::Context(workspace, nullptr, nullptr, "build", "Debug", false, { overrides }));
    }

    pbxbuild::Phase::PhaseInvocations plan(std::string const &name)
    {
        return plan(*context, name);
    }

    // Takes the context as an argument so that a test can plan a project of its own, as
    // NothingToLink does. The checks are EXPECT because the ASSERT macros return without a value,
    // which a function returning a plan does not allow.
    pbxbuild::Phase::PhaseInvocations plan(pbxbuild::Build::Context const &context, std::string const &name)
    {
        pbxproj::PBX::Target::shared_ptr target = plantest::FindTarget(context.workspaceContext(), name);
        EXPECT_NE(nullptr, target) << name;
        auto environment = context.targetEnvironment(*planning.buildEnvironment, target);
        EXPECT_TRUE(environment) << name;
        pbxbuild::Phase::Environment phaseEnvironment(*planning.buildEnvironment, context, target, *environment);
        return pbxbuild::Phase::PhaseInvocations::Create(phaseEnvironment, target);
    }

    /* Writes the auxiliary files, then runs the outside commands by
     * priority, planning order within one priority. */
    void run(pbxbuild::Phase::PhaseInvocations const &plan)
    {
        libutil::DefaultFilesystem &filesystem = planning.diskFilesystem;
        // These files come before the commands because a command may read them, such as a script
        // that is to be run. A file's folder may not exist yet, so it is made first.
        for (auto const &file : plan.auxiliaryFiles()) {
            ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(file.path), true)) << file.path;
            std::vector<uint8_t> contents;
            // The chunks are joined in their order into one file. Each must carry its data; a
            // chunk without any ends the run with a failure rather than writing a file with a gap.
            for (auto const &chunk : file.chunks) {
                ASSERT_TRUE(chunk.data) << file.path;
                contents.insert(contents.end(), chunk.data->begin(), chunk.data->end());
            }
            ASSERT_TRUE(filesystem.write(contents, file.path)) << file.path;
            // The mode is set after the write because chmod needs a file that exists.
            if (file.executable) {
                ASSERT_EQ(0, ::chmod(file.path.c_str(), 0755)) << file.path;
            }
        }

        // Pointers are sorted instead of copies, which leaves the order in the plan itself as it
        // was.
        std::vector<Invocation const *> order;
        for (Invocation const &invocation : plan.invocations()) {
            order.push_back(&invocation);
        }
        // Lower numbers run first. The sort has to be stable: with priorities 512, 256, 512 the
        // second command runs first, and the two others keep their planned order, which std::sort
        // would not promise.
        std::stable_sort(order.begin(), order.end(), [](Invocation const *a, Invocation const *b) { return a->priority < b->priority; });

        process::DefaultLauncher launcher;
        for (Invocation const *invocation : order) {
            ASSERT_TRUE(invocation->executable);
            // An executable without a path is a built-in tool. It is passed over before its output
            // folders are made, so a plan that depends on its copies would find nothing there.
            if (!invocation->executable->path) {
                continue;
            }
            // A compiler or archiver does not create the folder of the file it writes, so the
            // folder of each output is made just before the launch.
            for (std::string const &output : invocation->outputs) {
                ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(output), true));
            }
            std::string executable = *invocation->executable->path;
            // A bare name such as clang is looked up among the installed programs, while an
            // absolute path such as /bin/sh is kept as planned.
            if (!FSUtil::IsAbsolutePath(executable)) {
                executable = testsupport::FindProgram(executable);
            }
            process::MemoryContext processContext(executable, invocation->workingDirectory, invocation->arguments, invocation->environment);
            ext::optional<int> status = launcher.launch(&filesystem, &processContext);
            // An empty status and a non-zero exit both count as failure, and the log message tells
            // which command it was. The assertion leaves run(), so later commands do not start on
            // missing inputs.
            ASSERT_TRUE(status && *status == 0) << invocation->logMessage;
        }
    }
};

}

TEST_F(LinuxPlan, SampleGreeterAndGreetKit)
{
    /* GreetKit takes in the library of the project inside, its dependency. */
    run(plan("Sub"));
    // GreetKit is planned and run after Sub has been run, since the archive of Sub has to be on
    // disk when GreetKit takes it in.
    pbxbuild::Phase::PhaseInvocations greetKit = plan("GreetKit");
    run(greetKit);
    EXPECT_TRUE(planning.diskFilesystem.isReadable(temporary.path() + "/build/Debug-linux/libGreetKit.a"));
    // The t operation of ar lists the members in archive order, one on each line. Finding sub.o
    // beside greet.o shows that the inner library was unpacked into this one and not stored as an
    // archive within an archive.
    testsupport::ProgramResult members = testsupport::RunProgram(testsupport::FindProgram("ar"), { "t", temporary.path() + "/build/Debug-linux/libGreetKit.a" });
    EXPECT_EQ("greet.o\nsub.o\n", members.out);

    pbxbuild::Phase::PhaseInvocations greeter = plan("Greeter");
    run(greeter);
    std::string program = temporary.path() + "/build/Debug-linux/Greeter";
    testsupport::ProgramResult result = testsupport::RunProgram(program, { "Linux" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("Hello, Linux!\n", result.out);
}

TEST_F(LinuxPlan, NothingToLink)
{
    /* A tool target of a script and an empty frameworks phase: the script
     * runs, and no link is planned (one without input files fails). */
    std::string bundle = temporary.path() + "/Scripts.xcodeproj";
    ASSERT_TRUE(planning.diskFilesystem.createDirectory(bundle, true));
    // The script creates the same path that it declares in outputPaths, which lets the test find
    // the file through the planned outputs. Both configurations are named Debug to match the
    // context made below.
    std::string text = "// !$*UTF8*$!\n{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {\n"
        "SH = {isa = PBXShellScriptBuildPhase; files = (); shellPath = /bin/sh; shellScript = \"touch $DERIVED_FILE_DIR/ran\"; outputPaths = (\"$(DERIVED_FILE_DIR)/ran\", ); };\n"
        "FW = {isa = PBXFrameworksBuildPhase; files = (); };\n"
        "TD = {isa = XCBuildConfiguration; name = Debug; buildSettings = {}; };\n"
        "TL = {isa = XCConfigurationList; buildConfigurations = (TD, ); };\n"
        "PD = {isa = XCBuildConfiguration; name = Debug; buildSettings = {}; };\n"
        "PL = {isa = XCConfigurationList; buildConfigurations = (PD, ); };\n"
        "T = {isa = PBXNativeTarget; name = Scripts; productName = Scripts; productType = \"com.apple.product-type.tool\"; "
        "buildPhases = (SH, FW, ); buildConfigurationList = TL; dependencies = (); buildRules = (); };\n"
        "MAIN = {isa = PBXGroup; children = (); sourceTree = \"<group>\"; };\n"
        "ROOT = {isa = PBXProject; buildConfigurationList = PL; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; targets = (T, ); };\n"
        "}; rootObject = ROOT; }\n";
    ASSERT_TRUE(planning.diskFilesystem.write(std::vector<uint8_t>(text.begin(), text.end()), bundle + "/project.pbxproj"));

    auto project = pbxproj::PBX::Project::Open(&planning.diskFilesystem, bundle);
    ASSERT_NE(nullptr, project);
    auto workspace = pbxbuild::WorkspaceContext::Project(&planning.diskFilesystem, "tester", planning.buildEnvironment->baseEnvironment(), project);
    // The override levels of the fixture are used again, so this second project gets the same
    // platform and the same temporary build folders.
    pbxbuild::Build::Context scripts(workspace, nullptr, nullptr, "build", "Debug", false, context->overrideLevels());

    pbxbuild::Phase::PhaseInvocations planned = plan(scripts, "Scripts");
    // One invocation means the script alone, with no link for the empty frameworks phase. The
    // assertion stops the test here otherwise, as front() below needs an element.
    ASSERT_EQ(1u, planned.invocations().size());
    run(planned);
    EXPECT_TRUE(planning.diskFilesystem.isReadable(planned.invocations().front().outputs.at(0)));
}
