/*
 * Checks when NinjaExecutor writes its Ninja files anew and which Ninja commands it then launches.
 * The tests go through the fixture's build(), which makes a new executor for the call, so what one
 * build leaves for the next lies in the fixture's filesystem, process context and launcher. The
 * order of the builds within a test therefore matters: a first build generates the files, and
 * later ones find them current, changed or damaged. Results are read from standard error, from the
 * recorded file writes, and from the commands and environments the launcher was given.
 */
#include <xcexecution/NinjaExecutor.h>

#include "ExecutorTestSupport.h"
#include "NinjaNames.h"
#include "NinjaProgress.h"
#include "PlanningTestSupport.h"

#include <xcformatter/NullFormatter.h>
#include <process/MemoryContext.h>

#include <gtest/gtest.h>

#include <algorithm>

using exectest::RecordingLauncher;
using xcexecution::NinjaExecutor;
using xcexecution::Parameters;

namespace {

// Holds what outlives a single build: the filesystem with the project and the generated files, the
// environment, and the record of launches. A test that compares launches clears that record first
// when an earlier build has filled it.
class NinjaExecutorTest : public ::testing::Test {
protected:
    plantest::Planning planning;
    RecordingLauncher launcher;
    // PATH has two folders, so a test can put ninja in the first and llbuild in the second. The
    // program's own path also turns up in the generated files, as an input of the regeneration
    // step.
    process::MemoryContext processContext { "/usr/bin/zendrel", "/work", {}, { { "PATH", "/usr/bin:/bin" } } };
    // The folder of the top-level Ninja file, taken from the output of build(). A build that
    // reports no written file leaves the earlier value, so it is empty until a first generation.
    std::string intermediates;

    void SetUp() override
    {
        ASSERT_NE(nullptr, planning.buildEnvironment);
        plantest::ProjectSpec spec;
        spec.targets.push_back(plantest::TargetSpec("App"));
        planning.addProject("/work/App.xcodeproj", spec);
        // An empty file is enough to be found as a program, as long as it has the executable mode
        // and lies in a folder of PATH.
        planning.filesystem.addFile("/usr/bin/ninja", "", libutil::Permissions(0755));
    }

    // The same request for the same setting, so two calls without an argument stand for an
    // unchanged request. The setting must parse, because the result is dereferenced unchecked.
    Parameters request(std::string const &setting = "A=1") const
    {
        return Parameters(ext::nullopt, std::string("/work/App.xcodeproj"), ext::nullopt, ext::nullopt, false, { "build" }, std::string("Debug"),
                          { pbxsetting::Level({ *pbxsetting::Setting::Parse(setting) }) });
    }

    /* Runs one build; gives what it printed on standard error. */
    std::string build(Parameters const &parameters, bool dryRun = false, bool generate = false, bool *result = nullptr)
    {
        // A new executor for this call: nothing can be remembered in the object, so a later build
        // can know of an earlier one only through the files and the context.
        std::unique_ptr<NinjaExecutor> executor = NinjaExecutor::Create(xcformatter::NullFormatter::Create(), dryRun, generate);
        bool success = false;
        std::string error = plantest::Stderr([&] {
            success = executor->build(&planning.user, &processContext, &launcher, &planning.filesystem, *planning.buildEnvironment, parameters);
        });
        if (result != nullptr) {
            *result = success;
        }
        std::string const wrote = "Wrote Ninja: ";
        size_t at = error.find(wrote);
        if (at != std::string::npos) {
            // Takes the rest of the line after the marker and then cuts the file name: "Wrote
            // Ninja: /x/build.ninja" gives "/x".
            std::string path = error.substr(at + wrote.size(), error.find('\n', at) - at - wrote.size());
            intermediates = path.substr(0, path.rfind('/'));
        }
        return error;
    }

    // Gives the place of the last write of a path, counted from 1, or 0 for a path never written,
    // since base() of a reverse iterator points one past the element found. With the writes a, b,
    // a the result is 3 for a, 2 for b and 0 for c.
    size_t writeIndex(std::string const &path) const
    {
        std::vector<std::string> const &writes = planning.filesystem.writes();
        return std::find(writes.rbegin(), writes.rend(), path).base() - writes.begin();
    }
};

}

TEST_F(NinjaExecutorTest, RegeneratesOnlyWhenTheRequestChanges)
{
    bool result = false;
    std::string error = build(request(), false, false, &result);
    EXPECT_TRUE(result);
    // Position 0 means that the message comes first, with no warning or error before it.
    EXPECT_EQ(0u, error.find("Generating Ninja files...\n")) << error;
    ASSERT_FALSE(intermediates.empty()) << error;
    std::string topLevel = intermediates + "/build.ninja";
    std::string hash = intermediates + "/.ninja-configuration";
    // The stored hash must match to the byte, with no line feed after it; a row of the table below
    // adds one and expects a regeneration.
    EXPECT_EQ(xcexecution::NinjaConfigurationHash(&processContext, request()), planning.filesystem.contents(hash).value_or(""));
    ASSERT_EQ(std::vector<std::string>({ "/usr/bin/ninja -f " + topLevel }), launcher.commands);

    /* Target files and the list of stages, then the hash, then the file
     * of a dry run and the top-level file, then the record of them all. */
    std::string dryRun = intermediates + "/dryrun.ninja";
    std::string stages = intermediates + "/.ninja-stages";
    std::vector<std::string> const &writes = planning.filesystem.writes();
    // Finds the first written file named build.ninja other than the top-level one. The suffix
    // "/build.ninja" has 12 characters, and the size check keeps the subtraction from wrapping
    // around on shorter paths.
    auto target = std::find_if(writes.begin(), writes.end(), [&](std::string const &path) {
        return path != topLevel && path.size() > 12 && path.compare(path.size() - 12, 12, "/build.ninja") == 0;
    });
    ASSERT_NE(writes.end(), target);
    // A copy, because later builds add to the list of writes, which can move its strings and leave
    // the iterator dangling.
    std::string const targetFile = *target;
    // The left side counts from 0 and writeIndex() from 1. The comparison still proves the order,
    // as the two paths differ and cannot share a place.
    EXPECT_LT(static_cast<size_t>(target - writes.begin()), writeIndex(hash));
    EXPECT_LT(writeIndex(stages), writeIndex(hash));
    EXPECT_LT(writeIndex(hash), writeIndex(dryRun));
    EXPECT_LT(writeIndex(dryRun), writeIndex(topLevel));
    std::string const record = intermediates + "/.ninja-written";
    EXPECT_LT(writeIndex(topLevel), writeIndex(record));
    // The project has no stages, yet the list must exist and be empty; the fallback text tells an
    // empty file from an absent one.
    EXPECT_EQ("", planning.filesystem.contents(stages).value_or("(none)"));
    std::string text = planning.filesystem.contents(topLevel).value_or("");
    EXPECT_EQ(0u, text.find("# zendrel ninja\n# Action: build\n# Project: /work/App.xcodeproj\n# Configuration: Debug\n\n")) << text;
    // Ninja remakes both files through one step when the hash, the project file or the program
    // itself changes.
    EXPECT_NE(std::string::npos, text.find("build " + topLevel + " " + dryRun + ": regenerate " + hash + " /work/App.xcodeproj/project.pbxproj /usr/bin/zendrel\n")) << text;
    // The regeneration command repeats the request, with its action and setting, and adds
    // -generate so that the files are written without another Ninja being started.
    EXPECT_NE(std::string::npos, text.find("  exec = /usr/bin/zendrel -generate -executor ninja -project /work/App.xcodeproj -configuration Debug build A=1\n")) << text;

    /* Unchanged: Ninja starts at once; so it does when only the shell's
     * bookkeeping of folders changed. */
    launcher.commands.clear();
    error = build(request());
    EXPECT_EQ("", error);
    EXPECT_EQ(std::vector<std::string>({ "/usr/bin/ninja -f " + topLevel }), launcher.commands);
    processContext.environmentVariables()["OLDPWD"] = "/elsewhere";
    processContext.environmentVariables()["_"] = "/usr/bin/env";
    EXPECT_EQ("", build(request()));

    struct Case {
        char const *label;
        std::function<void()> change;
        Parameters parameters;
    };
    // The rows run in order on one filesystem, and the regeneration of one row repairs the files
    // for the next. The last three rows depend on each other: the variable is added, then changed,
    // then removed. The damaged list of marks is given with its length of 3, since the zero byte
    // would otherwise end the string.
    Case const cases[] = {
        { "changed setting", [] {}, request("A=2") },
        { "hash with a line feed", [&] { planning.filesystem.addFile(hash, xcexecution::NinjaConfigurationHash(&processContext, request()) + "\n"); }, request() },
        { "no hash file", [&] { planning.filesystem.removeFile(hash); }, request() },
        { "no top-level file", [&] { planning.filesystem.removeFile(topLevel); }, request() },
        { "top-level file emptied", [&] { planning.filesystem.addFile(topLevel, ""); }, request() },
        { "no target file", [&] { planning.filesystem.removeFile(targetFile); }, request() },
        { "target file emptied", [&] { planning.filesystem.addFile(targetFile, ""); }, request() },
        { "dry run's file emptied", [&] { planning.filesystem.addFile(dryRun, ""); }, request() },
        { "list of stages damaged", [&] { planning.filesystem.addFile(stages, "build-stage-1"); }, request() },
        { "list of marks damaged", [&] { planning.filesystem.addFile(intermediates + "/.ninja-script-marks", std::string("/m\0", 3)); }, request() },
        { "no record of the files written", [&] { planning.filesystem.removeFile(record); }, request() },
        { "record emptied", [&] { planning.filesystem.addFile(record, ""); }, request() },
        { "new environment variable", [&] { processContext.environmentVariables()["OTHER_CFLAGS"] = "-DX=1"; }, request() },
        { "changed environment variable", [&] { processContext.environmentVariables()["OTHER_CFLAGS"] = "-DX=2"; }, request() },
        { "unset environment variable", [&] { processContext.environmentVariables().erase("OTHER_CFLAGS"); }, request() },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.label);
        // The change comes before the build and also before the expected hash is worked out below,
        // because the hash covers the environment as well as the request.
        row.change();
        error = build(row.parameters);
        EXPECT_EQ(0u, error.find("Generating Ninja files...\n")) << error;
        // The regeneration must also store the hash of the request just built; otherwise the next
        // build of the same request would generate again.
        EXPECT_EQ(xcexecution::NinjaConfigurationHash(&processContext, row.parameters), planning.filesystem.contents(hash).value_or(""));
    }
}

TEST_F(NinjaExecutorTest, GenerateDryRunAndTheNinjaProgram)
{
    bool result = false;
    std::string error = build(request(), false, true, &result);
    EXPECT_TRUE(result);
    EXPECT_NE(std::string::npos, error.find("Generating Ninja files...\n"));
    // Generating alone stops once the files are written, so no Ninja is launched, although one is
    // in PATH.
    EXPECT_TRUE(launcher.commands.empty());
    error = build(request(), false, true, &result);
    EXPECT_NE(std::string::npos, error.find("Generating Ninja files...\n")) << "generate regenerates even when current";
    EXPECT_TRUE(launcher.commands.empty());

    std::string topLevel = intermediates + "/build.ninja";
    std::string dryRun = intermediates + "/dryrun.ninja";
    /* A dry run shows the commands Ninja would run, through the file
     * that includes the top-level file. */
    build(request(), true);
    // The files are current from the builds above, so the dry run is the sole launch. It names
    // dryrun.ninja, while a real build names the top-level file.
    EXPECT_EQ(std::vector<std::string>({ "/usr/bin/ninja -f " + dryRun + " -n -v" }), launcher.commands);

    /* After a regeneration of its files, Ninja's log is told they are current. */
    launcher.commands.clear();
    // The restat run is expected once Ninja has a log. The first build of the test above
    // regenerates without one and launches the build alone.
    planning.filesystem.addFile(intermediates + "/.ninja_log", "# ninja log v5\n");
    build(request("A=3"));
    // The restat comes before the build: Ninja would otherwise hold the files just written against
    // its older log and could regenerate them once more.
    EXPECT_EQ(std::vector<std::string>({ "/usr/bin/ninja -f " + topLevel + " -t restat " + topLevel + " " + dryRun, "/usr/bin/ninja -f " + topLevel }), launcher.commands);

    launcher.commands.clear();
    // With ninja gone, the search goes on to llbuild in /bin. Its dry run is given the top-level
    // file and -n, without the -v that ninja gets.
    planning.filesystem.removeFile("/usr/bin/ninja");
    planning.filesystem.addFile("/bin/llbuild", "", libutil::Permissions(0755));
    build(request("A=3"), true);
    EXPECT_EQ(std::vector<std::string>({ "/bin/llbuild ninja build -f " + topLevel + " -n" }), launcher.commands);

    planning.filesystem.removeFile("/bin/llbuild");
    error = build(request("A=3"), false, false, &result);
    EXPECT_FALSE(result);
    // The whole output is this one line: the files for A=3 are current, so no message about
    // generating comes before it.
    EXPECT_EQ("error: could not find ninja or llbuild in PATH\n", error);
}

TEST_F(NinjaExecutorTest, RequestThatCannotLoad)
{
    bool result = true;
    Parameters missing(ext::nullopt, std::string("/work/Missing.xcodeproj"), ext::nullopt, ext::nullopt, false, {}, ext::nullopt, {});
    std::string error = build(missing, false, false, &result);
    EXPECT_FALSE(result);
    // A project that is not there fails the build before anything is launched. The message is
    // searched for within the output, so other lines may stand around it.
    EXPECT_NE(std::string::npos, error.find("error: unable to load workspace\n")) << error;
    EXPECT_TRUE(launcher.commands.empty());

    Parameters clean(ext::nullopt, std::string("/work/App.xcodeproj"), ext::nullopt, ext::nullopt, false, { "clean" }, ext::nullopt, {});
    error = build(clean, false, false, &result);
    EXPECT_FALSE(result);
    // Here the project loads and the action is what fails, after generation was announced. The
    // comparison covers the whole output, so the order of the three lines is fixed too.
    EXPECT_EQ("Generating Ninja files...\nerror: action 'clean' is not implemented\nerror: unable to create build context\n", error);
}

/* An external build tool's target that another target depends on: Ninja
 * runs for the stage of its step, then for the whole build. */
TEST_F(NinjaExecutorTest, RunsNinjaForEachStageThenTheWholeBuild)
{
    plantest::ProjectSpec spec;
    plantest::TargetSpec make("Make");
    make.isa = "PBXLegacyTarget";
    plantest::TargetSpec tool("Tool");
    // The dependency puts Make before Tool. Make is the external build tool's target, and its step
    // becomes the one stage expected below.
    tool.dependencies = { "Make" };
    tool.sources = { "main.c" };
    spec.targets = { make, tool };
    planning.addProject("/work/Staged/Staged.xcodeproj", spec);
    planning.filesystem.addFile("/work/Staged/main.c", "int main(void) { return 0; }\n");
    planning.filesystem.addFile("/usr/bin/clang", "", libutil::Permissions(0755));
    planning.filesystem.addFile("/usr/bin/prereqconv", "", libutil::Permissions(0755));
    Parameters staged(ext::nullopt, std::string("/work/Staged/Staged.xcodeproj"), ext::nullopt, ext::nullopt, true, { "build" }, std::string("Debug"), {});

    bool result = false;
    std::string error = build(staged, false, false, &result);
    ASSERT_TRUE(result) << error;
    std::string topLevel = intermediates + "/build.ninja";
    std::string stageList = intermediates + "/.ninja-stages";
    // The stage is named as a Ninja target on the command line; the last run names none and so
    // builds the rest.
    EXPECT_EQ(std::vector<std::string>({ "/usr/bin/ninja -f " + topLevel + " build-stage-1", "/usr/bin/ninja -f " + topLevel }), launcher.commands);
    std::string stages = planning.filesystem.contents(stageList).value_or("");
    // The list has one line for a stage, with the stage's name first and a space after it.
    EXPECT_EQ(0u, stages.find("build-stage-1 ")) << stages;
    EXPECT_EQ(1u, std::count(stages.begin(), stages.end(), '\n')) << stages;
    /* The build's start is marked before Ninja runs. */
    EXPECT_TRUE(planning.filesystem.contents(intermediates + "/.ninja-build-start"));
    /* The stages' Ninjas mark their status lines. */
    ASSERT_EQ(2u, launcher.environments.size());
    for (auto const &environment : launcher.environments) {
        auto status = environment.find("NINJA_STATUS");
        ASSERT_NE(environment.end(), status);
        // The marker goes before Ninja's own placeholders for finished and total steps, and the
        // final run over the whole build carries it as well.
        EXPECT_EQ(xcexecution::NinjaProgress::Marker() + "[%f/%t] ", status->second);
    }

    /* A Ninja that regenerated the files into other stages: the build
     * starts over with them. */
    launcher.commands.clear();
    // Makes the effect rewrite the list during the first launch only. Were the list to change on
    // later launches too, the build could not be expected to settle on the commands below.
    bool regenerated = false;
    launcher.effect = [&](process::Context const *, libutil::Filesystem *filesystem) {
        if (!regenerated) {
            regenerated = true;
            std::string text = "build-stage-1 a\nbuild-stage-2 b\n";
            filesystem->write(std::vector<uint8_t>(text.begin(), text.end()), stageList);
        }
    };
    build(staged, false, false, &result);
    EXPECT_TRUE(result);
    // The first command is the run that changed the list. The build then takes the new list from
    // its top, so stage 1 runs a second time before stage 2 and the whole build.
    EXPECT_EQ(std::vector<std::string>({
                  "/usr/bin/ninja -f " + topLevel + " build-stage-1",
                  "/usr/bin/ninja -f " + topLevel + " build-stage-1",
                  "/usr/bin/ninja -f " + topLevel + " build-stage-2",
                  "/usr/bin/ninja -f " + topLevel,
              }),
        launcher.commands);

    /* A stage that fails stops the build. */
    launcher.commands.clear();
    launcher.effect = nullptr;
    // The status is set for the program's path, so the first launch of Ninja already fails. One
    // recorded command shows that nothing was launched after it.
    launcher.statuses["/usr/bin/ninja"] = 1;
    build(staged, false, false, &result);
    EXPECT_FALSE(result);
    EXPECT_EQ(std::vector<std::string>({ "/usr/bin/ninja -f " + topLevel + " build-stage-1" }), launcher.commands);

    /* A dry run runs Ninja once, on the whole build. */
    launcher.commands.clear();
    // Lets Ninja succeed again, so the single command below is due to the dry run and not to a
    // failed stage.
    launcher.statuses.clear();
    build(staged, true, false, &result);
    EXPECT_EQ(std::vector<std::string>({ "/usr/bin/ninja -f " + intermediates + "/dryrun.ninja -n -v" }), launcher.commands);

    /* A build without stages runs Ninja with the environment as it is. */
    launcher.environments.clear();
    // Another project, the one from SetUp, which has no stages. One recorded environment shows a
    // single run, and NINJA_STATUS must be absent from it, not just empty.
    build(request(), false, false, &result);
    EXPECT_TRUE(result);
    ASSERT_EQ(1u, launcher.environments.size());
    EXPECT_EQ(0u, launcher.environments[0].count("NINJA_STATUS"));
}
