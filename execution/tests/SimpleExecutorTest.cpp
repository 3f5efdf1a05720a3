/*
 * Runs hand-made invocations through SimpleExecutor and compares what comes back: the commands the
 * launcher recorded, the formatter's events, the text on standard error and the result pair. The
 * fixture plans one target, App, and fills a file system with programs; `run` then builds a fresh
 * executor around the fixture's formatter and driver for each call. Launcher, formatter and driver
 * keep their records between calls within a test, so a test that runs twice sees both runs unless
 * it clears them. The ordering tests call the static OrderInvocations directly, and the last test
 * goes through `build` with a project of its own.
 */
#include <xcexecution/SimpleExecutor.h>

#include "ExecutorTestSupport.h"
#include "PlanningTestSupport.h"

#include <builtin/Driver.h>
#include <libutil/Permissions.h>
#include <process/MemoryContext.h>

#include <gtest/gtest.h>

using exectest::MakeInvocation;
using exectest::RecordingFormatter;
using exectest::RecordingLauncher;
using pbxbuild::Tool::AuxiliaryFile;
using pbxbuild::Tool::Invocation;
using xcexecution::SimpleExecutor;

namespace {

/* A built-in tool that remembers the environment it was given. */
class EnvironmentDriver : public builtin::Driver {
public:
    // One entry is added for each run, so a test can check how often the tool ran as well as what
    // it was given.
    std::vector<std::unordered_map<std::string, std::string>> environments;
    std::string name() override { return "builtin-remember"; }
    int run(process::Context const *context, libutil::Filesystem *) override
    {
        // Copies the variables out of the context, because the test looks at them after the run
        // has ended.
        environments.push_back(context->environmentVariables());
        return 0;
    }
};

// gtest makes a new fixture for each test, so the recorded commands, events and environments start
// empty in each one.
class SimpleExecutorTest : public ::testing::Test {
protected:
    plantest::Planning planning;
    std::shared_ptr<RecordingFormatter> formatter = std::make_shared<RecordingFormatter>();
    std::shared_ptr<EnvironmentDriver> driver = std::make_shared<EnvironmentDriver>();
    RecordingLauncher launcher;
    // PATH holds a single folder, so the bare name "cc" can only mean /usr/bin/cc. SHARED is set
    // here so that an invocation can override it, while HOME is there to be passed on untouched.
    process::MemoryContext processContext { "/usr/bin/zendrel", "/work", {}, { { "PATH", "/usr/bin" }, { "SHARED", "process" }, { "HOME", "/home/tester" } } };
    // Empty until SetUp fills it, and `run` dereferences it without a check. That holds because
    // gtest skips the test body when an ASSERT in SetUp fails.
    std::unique_ptr<pbxbuild::Target::Environment> targetEnvironment;
    pbxproj::PBX::Target::shared_ptr target;

    void SetUp() override
    {
        ASSERT_NE(nullptr, planning.buildEnvironment);
        plantest::ProjectSpec spec;
        spec.targets.push_back(plantest::TargetSpec("App"));
        planning.addProject("/work/App.xcodeproj", spec);
        pbxbuild::WorkspaceContext workspaceContext = planning.projectContext("/work/App.xcodeproj");
        pbxbuild::Build::Context buildContext = planning.buildContext(workspaceContext);
        target = plantest::FindTarget(workspaceContext, "App");
        ext::optional<pbxbuild::Target::Environment> environment = buildContext.targetEnvironment(*planning.buildEnvironment, target);
        ASSERT_TRUE(environment);
        // The optional is local to SetUp, so the environment is copied to the heap to outlive it.
        targetEnvironment.reset(new pbxbuild::Target::Environment(*environment));

        // The executor looks programs up before launching them, so they must exist with an execute
        // bit. Their contents can stay empty, since the launcher records a command instead of
        // running it.
        for (char const *program : { "/usr/bin/cc", "/usr/bin/ld", "/bin/mkdir", "/usr/bin/fail" }) {
            planning.filesystem.addFile(program, "", libutil::Permissions(0755));
        }
        // There but without an execute bit, which separates "cannot be started" from "cannot be
        // found".
        planning.filesystem.addFile("/usr/bin/plain", "", libutil::Permissions(0644));
        launcher.statuses["/usr/bin/fail"] = 1;
    }

    // Gives back whether the build succeeded and, second, the invocations that failed. The
    // registry knows just the remembering driver, so another "builtin-" name is an unknown tool.
    // The process context goes in by pointer, so changes a test makes to it count from the next
    // call.
    SimpleExecutor::TargetResult run(std::vector<Invocation> const &invocations, bool dryRun = false, std::vector<AuxiliaryFile> const &files = {})
    {
        SimpleExecutor executor(formatter, dryRun, builtin::Registry::Create({ driver }));
        return executor.buildTarget(&processContext, &launcher, &planning.filesystem, target, *targetEnvironment, files, invocations);
    }
};

}

TEST_F(SimpleExecutorTest, RunsProductStructureThenLayersInOrder)
{
    // The list is deliberately out of order. Priorities 256, 512 and 768 form the layers, lowest
    // first.
    Invocation late = MakeInvocation("/usr/bin/ld", 768, {}, { "/out/late" });
    // Same priority as its producer and listed before it, so only the file /out/made can put it
    // second.
    Invocation consumer = MakeInvocation("/usr/bin/cc", 512, { "/out/made" }, { "/out/used" });
    // A bare name, to be found through PATH: the events below show it both as written, "cc", and
    // as found, /usr/bin/cc.
    Invocation producer = MakeInvocation("cc", 512, {}, { "/out/made" });
    Invocation early = MakeInvocation("/usr/bin/cc", 256, {}, { "/out/early" });
    Invocation folder = MakeInvocation("/bin/mkdir", 1024, {}, { "/out/App.app" });
    // This flag, not the priority, moves the folder to the front: 1024 is the highest number in
    // the list, yet mkdir runs first.
    folder.createsProductStructure = true;
    Invocation planned = MakeInvocation("", 256, {}, { "/out/none" });
    // An invocation without an executable is passed over: it leaves no command and no event in the
    // lists below, and the build still succeeds.
    planned.executable = ext::nullopt;

    SimpleExecutor::TargetResult result = run({ late, consumer, producer, early, folder, planned });
    EXPECT_TRUE(result.first);
    EXPECT_TRUE(result.second.empty());
    // Three commands use cc. The one with /out/made behind it is the consumer, which shows that it
    // came after the two without inputs.
    EXPECT_EQ(std::vector<std::string>({
                  "/bin/mkdir",
                  "/usr/bin/cc",
                  "/usr/bin/cc",
                  "/usr/bin/cc /out/made",
                  "/usr/bin/ld",
              }),
              launcher.commands);
    // The begin and finish events of the auxiliary files appear even though there are none to
    // write. The product structure has its own pair, closed before the first ordinary invocation
    // begins.
    EXPECT_EQ(std::vector<std::string>({
                  "beginWriteAuxiliaryFiles",
                  "finishWriteAuxiliaryFiles",
                  "beginCreateProductStructure",
                  "beginInvocation structure /bin/mkdir /out/App.app /bin/mkdir",
                  "finishInvocation /bin/mkdir /out/App.app",
                  "finishCreateProductStructure",
                  "beginInvocation /usr/bin/cc /out/early /usr/bin/cc",
                  "finishInvocation /usr/bin/cc /out/early",
                  "beginInvocation cc /out/made /usr/bin/cc",
                  "finishInvocation cc /out/made",
                  "beginInvocation /usr/bin/cc /out/used /usr/bin/cc",
                  "finishInvocation /usr/bin/cc /out/used",
                  "beginInvocation /usr/bin/ld /out/late /usr/bin/ld",
                  "finishInvocation /usr/bin/ld /out/late",
              }),
              formatter->events);
    // The test never adds /out itself; it exists because folders for the outputs are made during
    // the run.
    EXPECT_EQ(ext::optional<libutil::FilesystemEntryType>(libutil::FilesystemEntryType::Directory), planning.filesystem.type("/out"));
}

TEST_F(SimpleExecutorTest, OrdersLargeLayersWithoutQuadraticEdges)
{
    /* Two wide layers: every command of the upper one after all of the lower. */
    std::vector<Invocation> invocations;
    // Even numbers get 512 and odd ones 256, so the layers are interleaved with 1000 commands
    // each. An edge for each pair across them would make 1000 × 1000, a million; the test takes no
    // time measurement, so such a graph would show up as slowness rather than a failed check.
    for (int i = 0; i < 2000; ++i) {
        invocations.push_back(MakeInvocation("/usr/bin/cc", i % 2 == 0 ? 512 : 256, {}, { "/out/" + std::to_string(i) }));
    }
    // The result points into `invocations`, so that vector must stay alive and unchanged while the
    // order is used.
    ext::optional<std::vector<Invocation const *>> ordered = SimpleExecutor::OrderInvocations(invocations);
    ASSERT_TRUE(ordered);
    ASSERT_EQ(invocations.size(), ordered->size());
    for (size_t i = 0; i < ordered->size(); ++i) {
        // Positions 0 to 999 must hold the lower layer and 1000 to 1999 the upper one. The order
        // within a layer is left open.
        EXPECT_EQ(i < 1000 ? 256 : 512, (*ordered)[i]->priority) << i;
    }
}

TEST_F(SimpleExecutorTest, FirstProducerWinsAndCyclesFail)
{
    Invocation second = MakeInvocation("/usr/bin/ld", 256, {}, { "/out/x" });
    Invocation consumer = MakeInvocation("/usr/bin/cc", 256, { "/out/x" }, { "/out/y" });
    Invocation first = MakeInvocation("/bin/mkdir", 256, {}, { "/out/x" });
    // `first` and `second` are named for their places in this list, not for the order they are
    // declared in. Both make /out/x, and the consumer stands before them so that list order alone
    // would fail the check.
    std::vector<Invocation> list = { consumer, first, second };
    ext::optional<std::vector<Invocation const *>> ordered = SimpleExecutor::OrderInvocations(list);
    ASSERT_TRUE(ordered);
    // An invocation's index in the order, found by address. One that is absent gets the index just
    // past the end.
    auto position = [&](Invocation const *invocation) { return std::find(ordered->begin(), ordered->end(), invocation) - ordered->begin(); };
    EXPECT_LT(position(&list[1]), position(&list[0]));

    // Reads the file it writes, the smallest possible cycle: it would have to wait for itself.
    Invocation own = MakeInvocation("/usr/bin/cc", 256, { "/out/self" }, { "/out/self" });
    SimpleExecutor::TargetResult result;
    std::string error = plantest::Stderr([&] { result = run({ own }); });
    EXPECT_EQ("error: cycle detected building invocation graph\n", error);
    // A cycle fails the build as a whole, so the list of failed invocations stays empty, unlike
    // after a command that fails. No command has been launched either, because ordering comes
    // before running.
    EXPECT_FALSE(result.first);
    EXPECT_TRUE(result.second.empty());
    EXPECT_TRUE(launcher.commands.empty());
}

TEST_F(SimpleExecutorTest, CommandsWaitForWhatTheyOrderAfter)
{
    /* A compile that only waits for a made header (an order dependency)
     * still runs after the command that makes it, listed first or not. */
    Invocation compile = MakeInvocation("/usr/bin/cc", 256, { "/src/scan.c" }, { "/out/scan.o" });
    // The header is deliberately not among the inputs, so the order can come only from this field.
    compile.orderDependencies = { "/out/y.tab.h" };
    // The header is the second of two outputs, so outputs after the first must count as made by
    // this command too.
    Invocation grammar = MakeInvocation("/usr/bin/bison", 256, { "/src/calc.y" }, { "/out/y.tab.c", "/out/y.tab.h" });
    std::vector<Invocation> list = { compile, grammar };
    ext::optional<std::vector<Invocation const *>> ordered = SimpleExecutor::OrderInvocations(list);
    ASSERT_TRUE(ordered);
    // Compares addresses, so it checks which element of `list` comes first and not merely one that
    // looks alike.
    EXPECT_EQ(std::vector<Invocation const *>({ &list[1], &list[0] }), *ordered);
}

TEST_F(SimpleExecutorTest, CommandsWaitForWhatTheyReadHoweverItIsSpelt)
{
    /* "/out/./x", "/out//x" and "/out/x" are one file, as Ninja sees it. */
    for (char const *spelling : { "/out/./x", "/out//x", "/out/sub/../x" }) {
        SCOPED_TRACE(spelling);
        // Both commands have priority 256 and the consumer is listed first, so if the spelling did
        // not match /out/x nothing would move the producer ahead.
        Invocation consumer = MakeInvocation("/usr/bin/cc", 256, { spelling }, { "/out/y" });
        Invocation producer = MakeInvocation("/bin/sh", 256, {}, { "/out/x" });
        std::vector<Invocation> list = { consumer, producer };
        // OrderInvocations is handed the list and no file system, so "/out/sub/../x" has to match
        // as text, by dropping "sub" with the ".." after it.
        ext::optional<std::vector<Invocation const *>> ordered = SimpleExecutor::OrderInvocations(list);
        ASSERT_TRUE(ordered);
        EXPECT_EQ(std::vector<Invocation const *>({ &list[1], &list[0] }), *ordered);
    }
}

TEST_F(SimpleExecutorTest, EachFailureNamesItsCause)
{
    // A plain file where folders are needed. An output at /blocked/sub/out needs a folder below
    // it, "Not a directory"; one at /blocked/out needs a folder in its place, "File exists".
    planning.filesystem.addFile("/blocked", "a file");
    /* What the system answers for programs that are there but do not start. */
    planning.filesystem.addDirectory("/usr/bin/folder");
    // For a script whose interpreter is missing the system answers "No such file or directory",
    // which reads as if the script itself were missing. The expected line therefore names the
    // interpreter.
    planning.filesystem.addFile("/usr/bin/zsh-script", "#!/no/zsh\necho\n", libutil::Permissions(0755));
    // The blank after "#!" and the "-e" are not part of the interpreter's name, which is
    // /usr/bin/folder alone.
    planning.filesystem.addFile("/usr/bin/folder-script", "#! /usr/bin/folder -e\necho\n", libutil::Permissions(0755));
    // Has two things wrong, no execute bit and a missing interpreter. The refusal comes from the
    // script's own mode, so the line must not mention /no/zsh.
    planning.filesystem.addFile("/usr/bin/plain-script", "#!/no/zsh\necho\n", libutil::Permissions(0644));
    planning.filesystem.addFile("/work/tools/near-script", "#!zsh\necho\n", libutil::Permissions(0755));
    // The answers are keyed by the program as the launcher receives it, so the relative
    // tools/near-script stays relative here while its message shows the full path. For the folders
    // the system says "Permission denied", and the executor has to find "Is a directory" by
    // looking itself.
    launcher.startFailures = {
        { "/usr/bin/plain", "Permission denied" },
        { "/usr/bin/folder", "Permission denied" },
        { "/usr/bin/zsh-script", "No such file or directory" },
        { "/usr/bin/folder-script", "Permission denied" },
        { "/usr/bin/plain-script", "Permission denied" },
        { "tools/near-script", "No such file or directory" },
    };
    struct Case {
        char const *label;
        Invocation invocation;
        // The whole text expected on standard error, so an additional line fails the row as well.
        char const *error;
    };
    // The first four rows fail while the program is looked up, the next ones when it is started,
    // and the two with /blocked before anything starts. The last one starts and exits with status
    // 1, which is reported through the result and adds no line.
    Case const cases[] = {
        { "unknown built-in", MakeInvocation("builtin-nothing", 256, {}, {}), "error: unknown built-in tool builtin-nothing\n" },
        { "program not on the path", MakeInvocation("nothere", 256, {}, {}), "error: unable to find executable: nothere\n" },
        { "absolute path of nothing", MakeInvocation("/usr/bin/nothere", 256, {}, {}), "error: unable to find executable: /usr/bin/nothere\n" },
        { "relative path of nothing", MakeInvocation("./nothere", 256, {}, {}), "error: unable to find executable: ./nothere\n" },
        { "absolute path not executable", MakeInvocation("/usr/bin/plain", 256, {}, {}), "error: unable to start /usr/bin/plain: Permission denied\n" },
        { "folder", MakeInvocation("/usr/bin/folder", 256, {}, {}), "error: unable to start /usr/bin/folder: Is a directory\n" },
        {
            "interpreter missing",
            MakeInvocation("/usr/bin/zsh-script", 256, {}, {}),
            "error: unable to start /usr/bin/zsh-script: its interpreter /no/zsh cannot be started: No such file or directory\n",
        },
        {
            "interpreter a folder",
            MakeInvocation("/usr/bin/folder-script", 256, {}, {}),
            "error: unable to start /usr/bin/folder-script: its interpreter /usr/bin/folder cannot be started: Is a directory\n",
        },
        /* The script itself is what the system refuses. */
        { "script not executable", MakeInvocation("/usr/bin/plain-script", 256, {}, {}), "error: unable to start /usr/bin/plain-script: Permission denied\n" },
        /* From the command's folder, as the system finds them. */
        {
            "relative interpreter missing",
            MakeInvocation("tools/near-script", 256, {}, {}),
            "error: unable to start /work/tools/near-script: its interpreter zsh cannot be started: No such file or directory\n",
        },
        { "output folder below a file", MakeInvocation("/usr/bin/cc", 256, {}, { "/blocked/sub/out" }), "error: unable to create directory /blocked/sub: Not a directory\n" },
        { "output folder is a file", MakeInvocation("/usr/bin/cc", 256, {}, { "/blocked/out" }), "error: unable to create directory /blocked: File exists\n" },
        { "tool fails", MakeInvocation("/usr/bin/fail", 256, {}, {}), "" },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.label);
        formatter->events.clear();
        SimpleExecutor::TargetResult result;
        std::string error = plantest::Stderr([&] { result = run({ row.invocation }); });
        EXPECT_EQ(row.error, error);
        EXPECT_FALSE(result.first);
        // An ASSERT, because `front` on an empty list is undefined. One invocation went in, so
        // exactly one must come back as failed.
        ASSERT_EQ(1u, result.second.size());
        EXPECT_EQ(row.invocation.logMessage, result.second.front().logMessage);
    }
}

/* A path names the program from the command's folder, as the system
 * finds it there, not from the folder the build was started in. */
TEST_F(SimpleExecutorTest, ProgramPathsAreTakenFromTheCommandsFolder)
{
    // With the working directory /src, "./tools/gen" means this file. The other program exists
    // only below /work, the folder of the process, and would be found if paths were taken from
    // there.
    planning.filesystem.addFile("/src/tools/gen", "", libutil::Permissions(0755));
    planning.filesystem.addFile("/work/tools/only-here", "", libutil::Permissions(0755));
    Invocation near = MakeInvocation("./tools/gen", 256, {}, {});
    near.workingDirectory = "/src";
    ASSERT_TRUE(run({ near }).first);
    // The program is looked up in /src but launched under the name it was given, not a full path.
    EXPECT_EQ(std::vector<std::string>({ "./tools/gen" }), launcher.commands);

    Invocation far = MakeInvocation("./tools/only-here", 256, {}, {});
    far.workingDirectory = "/src";
    SimpleExecutor::TargetResult result;
    std::string error = plantest::Stderr([&] { result = run({ far }); });
    EXPECT_FALSE(result.first);
    EXPECT_EQ("error: unable to find executable: ./tools/only-here\n", error);
}

/* The shell runs a script phase's script, which names the phase's shell:
 * after a status of a script the system did not start, a shell that
 * cannot start is named with the phase; a script that ran and failed
 * stands alone. */
TEST_F(SimpleExecutorTest, ScriptPhaseShellThatCannotStartIsNamed)
{
    // Each row launches /bin/sh, so it has to exist; the shell under test is the one named in the
    // script phase.
    planning.filesystem.addFile("/bin/sh", "", libutil::Permissions(0755));
    planning.filesystem.addFile("/opt/zsh", "", libutil::Permissions(0755));
    planning.filesystem.addFile("/opt/plain", "", libutil::Permissions(0644));
    // The link is there but what it points to is not, so it must be reported like a missing file.
    planning.filesystem.addSymbolicLink("/opt/gone", "/opt/nothing");
    struct Case {
        char const *shell;
        int status;
        /* The line, empty when there is none. */
        char const *error;
    };
    // By shell convention 127 means not found and 126 found but not startable. After either, the
    // named shell is examined: /opt/zsh can start, so its 127 is the script's own and gets no
    // line. " /opt/missing -e" shows that a leading blank and the arguments are left out of the
    // name. "zsh" gets no line because /opt/zsh lies in the working directory, while "bash" has no
    // such file.
    Case const cases[] = {
        { "/opt/missing", 127, "error: unable to start the shell /opt/missing of phase 'Write \"v\"' in target 'App': No such file or directory\n" },
        { "/opt/gone", 127, "error: unable to start the shell /opt/gone of phase 'Write \"v\"' in target 'App': No such file or directory\n" },
        { "/opt/plain", 126, "error: unable to start the shell /opt/plain of phase 'Write \"v\"' in target 'App': Permission denied\n" },
        { "/opt", 126, "error: unable to start the shell /opt of phase 'Write \"v\"' in target 'App': Is a directory\n" },
        { " /opt/missing -e", 127, "error: unable to start the shell /opt/missing of phase 'Write \"v\"' in target 'App': No such file or directory\n" },
        /* From the command's folder, as the system takes it. */
        { "zsh", 127, "" },
        { "bash", 127, "error: unable to start the shell bash of phase 'Write \"v\"' in target 'App': No such file or directory\n" },
        { "/opt/zsh", 127, "" },
        { "/opt/zsh", 3, "" },
        { "", 127, "" },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.shell);
        // The shell alone does not identify a row: /opt/zsh appears with both 127 and 3.
        SCOPED_TRACE(row.status);
        Invocation invocation = MakeInvocation("/bin/sh", 256, {}, {});
        invocation.workingDirectory = "/opt";
        // The phase name contains double quotes, which must reach the message unchanged.
        invocation.scriptPhase = Invocation::ScriptPhase { row.shell, "Write \"v\"" };
        // Replaces the status of the row before. None of them is 0, so each run has to fail
        // whether or not a line is printed.
        launcher.statuses["/bin/sh"] = row.status;
        SimpleExecutor::TargetResult result;
        std::string error = plantest::Stderr([&] { result = run({ invocation }); });
        EXPECT_FALSE(result.first);
        EXPECT_EQ(row.error, error);
    }
}

TEST_F(SimpleExecutorTest, EnvironmentOfBuiltinAndExternalTools)
{
    Invocation external = MakeInvocation("/usr/bin/cc", 256, {}, {});
    // SHARED is also set in the process context with another value, and ONLY is not set there at
    // all, so this covers both overriding and adding.
    external.environment = { { "SHARED", "invocation" }, { "ONLY", "1" } };
    Invocation builtin = MakeInvocation("builtin-remember", 512, {}, {});
    builtin.environment = { { "ONLY", "2" } };
    ASSERT_TRUE(run({ external, builtin }).first);

    ASSERT_EQ(1u, launcher.environments.size());
    // An external tool gets the process environment with the invocation's variables laid over it:
    // HOME and PATH come through, SHARED changes from "process" to "invocation", and ONLY is
    // added.
    EXPECT_EQ((std::map<std::string, std::string>{ { "HOME", "/home/tester" }, { "ONLY", "1" }, { "PATH", "/usr/bin" }, { "SHARED", "invocation" } }), launcher.environments.front());
    ASSERT_EQ(1u, driver->environments.size());
    // A built-in tool gets the invocation's variables alone; PATH, HOME and SHARED from the
    // process are not passed on.
    EXPECT_EQ((std::unordered_map<std::string, std::string>{ { "ONLY", "2" } }), driver->environments.front());
}

TEST_F(SimpleExecutorTest, WritesAuxiliaryFilesAndDryRunChangesNothing)
{
    planning.filesystem.addFile("/src/tail", "tail\n");
    // Built from two chunks, literal bytes and the contents of another file, which are joined in
    // order to "hi\ntail\n". The final `true` asks for an execute bit.
    std::vector<AuxiliaryFile> files = {
        AuxiliaryFile("/tmp/aux/script.sh", { AuxiliaryFile::Chunk::Data({ 'h', 'i', '\n' }), AuxiliaryFile::Chunk::File("/src/tail") }, true),
    };
    Invocation compile = MakeInvocation("/usr/bin/cc", 256, {}, { "/out/o" });
    Invocation found = MakeInvocation("cc", 512, { "/out/o" }, { "/out/p" });
    Invocation missing = MakeInvocation("no-such-tool", 512, {}, { "/out/q" });
    Invocation folder = MakeInvocation("/bin/mkdir", 256, {}, { "/out/App.app" });
    folder.createsProductStructure = true;

    /* Every step shown as a build shows it, in its order, none run; a
     * program that cannot be found is shown by the name it has. */
    SimpleExecutor::TargetResult dry = run({ found, missing, compile, folder }, true, files);
    // A dry run succeeds although no-such-tool cannot be found, which in a real run is an error.
    EXPECT_TRUE(dry.first);
    EXPECT_TRUE(launcher.commands.empty());
    EXPECT_FALSE(planning.filesystem.exists("/tmp/aux"));
    EXPECT_FALSE(planning.filesystem.exists("/out"));
    // The last word of a beginInvocation event is the program as found: "cc" becomes /usr/bin/cc,
    // while no-such-tool has nothing better than its own name. The auxiliary steps are reported
    // too, though the checks above show that no folder was made.
    EXPECT_EQ(std::vector<std::string>({
                  "beginWriteAuxiliaryFiles",
                  "createAuxiliaryDirectory /tmp/aux",
                  "writeAuxiliaryFile /tmp/aux/script.sh",
                  "setAuxiliaryExecutable /tmp/aux/script.sh",
                  "finishWriteAuxiliaryFiles",
                  "beginCreateProductStructure",
                  "beginInvocation structure /bin/mkdir /out/App.app /bin/mkdir",
                  "finishInvocation /bin/mkdir /out/App.app",
                  "finishCreateProductStructure",
                  "beginInvocation /usr/bin/cc /out/o /usr/bin/cc",
                  "finishInvocation /usr/bin/cc /out/o",
                  "beginInvocation cc /out/p /usr/bin/cc",
                  "finishInvocation cc /out/p",
                  "beginInvocation no-such-tool /out/q no-such-tool",
                  "finishInvocation no-such-tool /out/q",
              }),
              formatter->events);

    // Auxiliary files are written even when there are no invocations to run.
    ASSERT_TRUE(run({}, false, files).first);
    EXPECT_EQ(std::string("hi\ntail\n"), planning.filesystem.contents("/tmp/aux/script.sh").value_or(""));
    EXPECT_TRUE(planning.filesystem.isExecutable("/tmp/aux/script.sh"));

    // The script stays in the list and is simply written again; the failure comes from the second
    // file, whose source does not exist. The message names both source and destination.
    files.push_back(AuxiliaryFile::File("/tmp/aux/copy", "/src/missing", false));
    std::string error = plantest::Stderr([&] { EXPECT_FALSE(run({}, false, files).first); });
    EXPECT_EQ("error: unable to read /src/missing for /tmp/aux/copy\n", error);

    planning.filesystem.addFile("/tmp/blocked", "a file where a folder should be");
    // The file has no chunks, so nothing needs to be read and making its folder is the step that
    // fails.
    error = plantest::Stderr([&] { EXPECT_FALSE(run({}, false, { AuxiliaryFile("/tmp/blocked/script.sh", {}, false) }).first); });
    EXPECT_EQ("error: unable to create directory /tmp/blocked: File exists\n", error);
}

TEST_F(SimpleExecutorTest, BuildReportsEveryTargetInOrder)
{
    plantest::ProjectSpec spec;
    plantest::TargetSpec library("Library");
    plantest::TargetSpec tool("Tool");
    // Tool is listed before the Library it depends on, so the project has two targets linked by a
    // dependency.
    tool.dependencies = { "Library" };
    spec.targets = { tool, library };
    planning.addProject("/work/Two/Two.xcodeproj", spec);
    // SetUp has already added a project in /work, and the parameters give no project path. The
    // current folder is what leads the build to Two.xcodeproj.
    processContext.currentDirectory() = "/work/Two";

    std::unique_ptr<SimpleExecutor> executor = SimpleExecutor::Create(formatter, false, builtin::Registry::Create({}));
    xcexecution::Parameters parameters(ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt, true, {}, std::string("Debug"), {});
    bool result = false;
    std::string error = plantest::Stderr([&] {
        // Unlike `buildTarget`, this gives a plain bool. The captured error text is printed with
        // the check, so a failed build shows its reason.
        result = executor->build(&planning.user, &processContext, &launcher, &planning.filesystem, *planning.buildEnvironment, parameters);
    });
    EXPECT_TRUE(result) << error;

    std::vector<std::string> skeleton;
    for (std::string const &event : formatter->events) {
        /* Events about one file or command carry it after a blank. */
        if (event.find(' ') == std::string::npos) {
            // Keeps the bare event names, so the comparison does not depend on which files and
            // commands the plan contains.
            skeleton.push_back(event);
        }
    }
    std::vector<std::string> target = {
        "beginTarget", "beginCheckDependencies", "finishCheckDependencies", "beginWriteAuxiliaryFiles", "finishWriteAuxiliaryFiles",
        "beginCreateProductStructure", "finishCreateProductStructure", "finishTarget",
    };
    // One "begin", the eight events of a target twice over, and one "success": 18 events. The
    // second target must not begin before the first has finished.
    std::vector<std::string> expected = { "begin" };
    expected.insert(expected.end(), target.begin(), target.end());
    expected.insert(expected.end(), target.begin(), target.end());
    expected.push_back("success");
    EXPECT_EQ(expected, skeleton);
}
