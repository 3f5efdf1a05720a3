/*
 * Tests the Ninja file that the executor writes for one target, mostly by letting the real Ninja
 * run it and looking at what the commands left on disk. The fixture plans a project with the
 * target App and points its temporary folder into a fresh directory. A test first calls write()
 * for the target's own file, then writeTopLevel() for the file that includes it, and passes the
 * latter to Ninja. Tests that run Ninja are skipped where it is not installed; the others read the
 * written text, the error output or a lookup result.
 */
#include <xcexecution/NinjaExecutor.h>

#include "NinjaNames.h"
#include "NinjaWrittenFiles.h"
#include "PlanningTestSupport.h"

#include <ninja/Writer.h>
#include <xcformatter/DefaultFormatter.h>
#include <libutil/DefaultFilesystem.h>
#include <libutil/MemoryFilesystem.h>
#include <process/MemoryContext.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unordered_map>
#include <sys/stat.h>

using pbxbuild::Tool::AuxiliaryFile;
using pbxbuild::Tool::Invocation;
using testsupport::RunProgram;
using xcexecution::NinjaExecutor;

namespace {

std::string ReadFile(std::string const &path)
{
    // A file that cannot be opened gives the empty string, just as an empty file does, so a
    // missing output shows up as a mismatch wherever text is expected.
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

class NinjaTarget : public ::testing::Test {
protected:
    plantest::Planning planning;
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem disk;
    // The first argument is the path of the running program. Builtin tools are looked up beside
    // it, which is why a builtin step is expected to name a file in BinDir(); external programs
    // given by bare name are searched in the PATH set here, not in that of the test's own
    // environment.
    process::MemoryContext processContext { testsupport::BinDir() + "/execution_build_runner", "/", {}, { { "PATH", "/usr/bin:/bin" } } };
    NinjaExecutor executor { xcformatter::DefaultFormatter::Create(false), false, false };
    pbxproj::PBX::Target::shared_ptr target;
    // Held by pointer because it can be made only once SetUp has planned the project; write() and
    // writeTopLevel() dereference it, so they need a SetUp that got to its end.
    std::unique_ptr<pbxbuild::Target::Environment> targetEnvironment;
    std::string temporaryDirectory;

    void SetUp() override
    {
        // A failed assertion here ends SetUp, and GoogleTest then does not run the test's body, so
        // the bodies need not check the pointers again.
        ASSERT_NE(nullptr, planning.buildEnvironment);
        plantest::ProjectSpec spec;
        spec.targets.push_back(plantest::TargetSpec("App"));
        planning.addProject("/work/App.xcodeproj", spec);
        pbxbuild::WorkspaceContext workspaceContext = planning.projectContext("/work/App.xcodeproj");
        // The blank, the colon and the dollar sign each mean something in a Ninja file, and the
        // blank and the dollar sign in a shell too. With them in the folder's name, each test that
        // has files written there also tests their escaping.
        temporaryDirectory = temporary.path() + "/App temp: $dir";
        // The extra level overrides TARGET_TEMP_DIR, so what the executor writes for the target
        // lands below the temporary directory and goes away with it.
        pbxbuild::Build::Context buildContext = planning.buildContext(workspaceContext, "Debug", {
            pbxsetting::Level({ pbxsetting::Setting::Create("TARGET_TEMP_DIR", temporaryDirectory) }),
        });
        target = plantest::FindTarget(workspaceContext, "App");
        ext::optional<pbxbuild::Target::Environment> environment = buildContext.targetEnvironment(*planning.buildEnvironment, target);
        ASSERT_TRUE(environment);
        targetEnvironment.reset(new pbxbuild::Target::Environment(*environment));
    }

    // Returns what the executor returned. Its standard error is captured on each call, and handed
    // out through `error` on success as well as on failure, replacing what the string held; with
    // no `error` given it is dropped. Calling it again with other invocations rewrites the
    // target's file in place.
    bool write(std::vector<AuxiliaryFile> const &files, std::vector<Invocation> const &invocations, std::string *error = nullptr)
    {
        bool result = false;
        std::string output = plantest::Stderr([&] {
            result = executor.buildTargetInvocations(&processContext, &disk, testsupport::BinDir() + "/prereqconv", target, *targetEnvironment, files, invocations);
        });
        if (error != nullptr) {
            *error = output;
        }
        return result;
    }

    /* The top-level file as the executor writes it around one target. */
    std::string writeTopLevel()
    {
        ninja::Writer writer;
        // Ninja keeps its log and its lock file in builddir. Setting it to the temporary directory
        // keeps the tests apart from one another and lets a test find .ninja_lock there.
        writer.binding({ "builddir", ninja::Value::String(temporary.path()) });
        // A subninja file sees the rules of the file that includes it, so the target's statements
        // can use "invoke" and bind dir, env, exec and depexec themselves. It has to be an
        // expression: as a plain string its dollar signs would be escaped and the variables not
        // replaced.
        writer.rule("invoke", ninja::Value::Expression("cd $dir && env $env $exec && $depexec"));
        writer.build({ ninja::Value::String(xcexecution::TargetNinjaBegin(target)) }, "phony");
        writer.build({ ninja::Value::String(xcexecution::TargetNinjaAuxiliaryFiles(target)) }, "phony", { ninja::Value::String(xcexecution::TargetNinjaBegin(target)) });
        // A phony statement without inputs is dirty while its file is missing; once the file
        // exists, its time counts for the statements that depend on it. Writing that file anew
        // thus makes them out of date.
        writer.build({ ninja::Value::Expression("$builddir/" + xcexecution::NinjaBuildStartName()) }, "phony");
        // The target's file is named by its path, and Ninja fails to load the top-level file when
        // it is absent, so write() has to come before Ninja runs.
        writer.subninja(ninja::Value::String(xcexecution::TargetNinjaPath(*targetEnvironment)));
        std::string path = temporary.path() + "/build.ninja";
        xcexecution::NinjaWrittenFiles written;
        EXPECT_TRUE(xcexecution::WriteNinja(&disk, &written, writer, path));
        return path;
    }
};

}

/* Paths, arguments and environment values holding blanks, colons, dollar
 * signs and quotes reach the program unchanged when the real Ninja runs the
 * files. */
TEST_F(NinjaTarget, RealNinjaRunsValuesUnchanged)
{
    std::string ninja = testsupport::FindProgram("ninja");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not in PATH";
    }
    std::string input = temporary.path() + "/in put: $1 'q'.txt";
    std::ofstream(input) << "tail\n";
    std::string output = temporary.path() + "/out: $x \"d\"/result.txt";
    // Unquoted, a shell would split this at the blanks, replace $HOME and try to run x; Ninja
    // would stumble over its dollar signs as well. It arrives whole only if both layers of quoting
    // are right.
    std::string argument = "arg with space: $HOME 'q' \"d\" $(x)";
    std::string value = " lead $x: 'single' \"double\"";

    Invocation invocation;
    invocation.executable = Invocation::Executable::External("/bin/sh");
    // After -c and the script text, "sh" becomes $0, so the argument is $1, the output $2 and the
    // input $3. The script writes argument, bar, value, bar and then appends the input, giving one
    // file that shows all three values.
    invocation.arguments = { "-c", "mkdir -p \"$(dirname \"$2\")\" && printf '%s|%s|' \"$1\" \"$VALUE\" > \"$2\" && cat \"$3\" >> \"$2\"", "sh", argument, output, input };
    invocation.environment = { { "VALUE", value } };
    invocation.workingDirectory = temporary.path();
    invocation.inputs = { input };
    invocation.outputs = { output };
    invocation.logMessage = "Write result";
    invocation.priority = 256;

    std::string script = temporary.path() + "/aux: $dir/script 'x'.sh";
    // The first file joins a literal chunk and a copy of the input, "head" and "tail" on two
    // lines, and is executable. The second repeats the same literal, which is what makes sharing
    // of a chunk file visible, and the third has no chunk at all and must still be created.
    std::vector<AuxiliaryFile> files = {
        AuxiliaryFile(script, { AuxiliaryFile::Chunk::Data({ 'h', 'e', 'a', 'd', '\n' }), AuxiliaryFile::Chunk::File(input) }, true),
        AuxiliaryFile::Data(temporary.path() + "/same.txt", { 'h', 'e', 'a', 'd', '\n' }, false),
        AuxiliaryFile(temporary.path() + "/empty.txt", {}, false),
    };
    ASSERT_EQ(0, RunProgram("/bin/mkdir", { "-p", temporary.path() + "/aux: $dir" }).status);

    std::string error;
    ASSERT_TRUE(write(files, { invocation }, &error)) << error;
    std::string topLevel = writeTopLevel();

    testsupport::ProgramResult query = RunProgram(ninja, { "-f", topLevel, "-t", "query", output });
    EXPECT_EQ(0, query.status) << query.out << query.err;
    // Ninja's query prints explicit inputs after four blanks and puts a bar before implicit and
    // order-only ones. Matching the blanks, the path and the line end therefore checks that the
    // input is an explicit one and that its name was unescaped to the exact path.
    EXPECT_NE(std::string::npos, query.out.find("    " + input + "\n")) << query.out;

    testsupport::ProgramResult run = RunProgram(ninja, { "-f", topLevel, output, script, temporary.path() + "/same.txt", temporary.path() + "/empty.txt" });
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_EQ(argument + "|" + value + "|tail\n", ReadFile(output));
    EXPECT_EQ("head\ntail\n", ReadFile(script));
    EXPECT_EQ("head\n", ReadFile(temporary.path() + "/same.txt"));
    EXPECT_EQ("", ReadFile(temporary.path() + "/empty.txt"));
    struct stat info;
    ASSERT_EQ(0, stat(script.c_str(), &info));
    EXPECT_EQ(0755u, info.st_mode & 0777);

    /* Equal literal chunks share one chunk file. */
    EXPECT_EQ(1u, testsupport::FilesBelow(temporaryDirectory, { ".chunk" }).size());

    // With -n Ninja reports what it would do without doing it. Nothing to do means that the output
    // is known by the same path, with the same command and inputs, as in the run before.
    testsupport::ProgramResult again = RunProgram(ninja, { "-n", "-f", topLevel, output });
    EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << again.out;
}

/* A command that names no outputs, and one that asks to run on every
 * build, run once for each start the build command marks, however many
 * Ninjas the build runs; the others only when out of date. */
TEST_F(NinjaTarget, RealNinjaRunsCommandsOnceInEachBuild)
{
    std::string ninja = testsupport::FindProgram("ninja");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not in PATH";
    }
    std::string log = temporary.path() + "/runs.txt";
    // Each run appends the step's name as a line to the log, so counting lines counts runs. A step
    // with an output also creates it, since a missing output would make Ninja run the step again
    // whatever its other settings.
    auto step = [&](std::string const &name, std::vector<std::string> const &outputs) {
        Invocation invocation;
        invocation.executable = Invocation::Executable::External("/bin/sh");
        invocation.arguments = { "-c", "echo " + name + " >> '" + log + "'" + (outputs.empty() ? "" : " && : > '" + outputs.front() + "'") };
        invocation.workingDirectory = temporary.path();
        invocation.outputs = outputs;
        invocation.logMessage = "Run " + name;
        invocation.priority = 256;
        return invocation;
    };
    Invocation unnamed = step("unnamed", {});
    Invocation always = step("always", { temporary.path() + "/always.out" });
    always.alwaysOutOfDate = true;
    Invocation plain = step("plain", { temporary.path() + "/plain.out" });

    std::string error;
    ASSERT_TRUE(write({}, { unnamed, always, plain }, &error)) << error;
    std::string topLevel = writeTopLevel();
    std::string start = temporary.path() + "/" + xcexecution::NinjaBuildStartName();
    // The step without outputs cannot be asked for by a file of its own, so it is requested by the
    // synthetic output that NinjaInvocationOutputs gives for it.
    auto build = [&]() {
        testsupport::ProgramResult run = RunProgram(ninja, { "-f", topLevel, xcexecution::NinjaInvocationOutputs(unnamed, temporaryDirectory).front(),
            always.outputs.front(), plain.outputs.front() });
        EXPECT_EQ(0, run.status) << run.out << run.err;
    };
    auto markStart = [&]() {
        /* Newer than when the commands last started, by the clock of the
         * file system. */
        struct stat lock;
        struct stat marked;
        // Ninja takes the time a command started from its lock file, and file times can advance in
        // coarse ticks, so a single write may get the very time of the lock. The loop rewrites the
        // file until it is strictly newer: with the lock at 10.004 s, a stamp of 10.004 s repeats
        // and one of 10.008 s ends it. Before the first build there is no lock, stat fails, and
        // one write is enough.
        do {
            std::ofstream(start, std::ios::trunc).flush();
        } while (stat((temporary.path() + "/.ninja_lock").c_str(), &lock) == 0 && stat(start.c_str(), &marked) == 0 &&
                 (marked.st_mtim.tv_sec < lock.st_mtim.tv_sec || (marked.st_mtim.tv_sec == lock.st_mtim.tv_sec && marked.st_mtim.tv_nsec <= lock.st_mtim.tv_nsec)));
    };

    auto runs = [&](std::string const &name) {
        std::istringstream lines(ReadFile(log));
        int count = 0;
        for (std::string line; std::getline(lines, line);) {
            count += line == name ? 1 : 0;
        }
        return count;
    };

    // The first build runs all three steps, and the second, with the same start file, none of
    // them. After the next mark the start file is newer than the last runs, so "unnamed" and
    // "always" go from 1 to 2, once for the two builds together, while "plain" stays at 1.
    markStart();
    build();
    build();
    EXPECT_EQ(1, runs("unnamed")) << ReadFile(log);
    EXPECT_EQ(1, runs("always")) << ReadFile(log);
    EXPECT_EQ(1, runs("plain")) << ReadFile(log);
    markStart();
    build();
    build();
    EXPECT_EQ(2, runs("unnamed")) << ReadFile(log);
    EXPECT_EQ(2, runs("always")) << ReadFile(log);
    EXPECT_EQ(1, runs("plain")) << ReadFile(log);
}

/* The folder and environment most commands share are bound once for the
 * file; a command with others keeps its own, and one without environment
 * does not take the shared one. */
TEST_F(NinjaTarget, CommandsKeepTheirOwnFolderAndEnvironment)
{
    std::string ninja = testsupport::FindProgram("ninja");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not in PATH";
    }
    std::string shared = temporary.path() + "/shared dir";
    std::string other = temporary.path() + "/other dir";
    ASSERT_EQ(0, RunProgram("/bin/mkdir", { "-p", shared, other }).status);

    struct Case {
        std::string name;
        std::string directory;
        std::unordered_map<std::string, std::string> environment;
        std::string expected;
    };
    // The first two rows agree in both folder and environment and so make the values worth
    // sharing. The third differs in both, and the fourth uses the common folder but sets no
    // environment.
    std::vector<Case> const cases = {
        { "first", shared, { { "X", "shared value" } }, shared + "|shared value" },
        { "second", shared, { { "X", "shared value" } }, shared + "|shared value" },
        { "third", other, { { "X", "own value" } }, other + "|own value" },
        { "fourth", shared, {}, shared + "|unset" },
    };
    std::vector<Invocation> invocations;
    std::vector<std::string> outputs;
    for (Case const &c : cases) {
        Invocation invocation;
        invocation.executable = Invocation::Executable::External("/bin/sh");
        // ${X-unset} gives "unset" only when X is not set at all, not when it is empty. Were the
        // shared environment to reach the fourth command, its file would end in "shared value"
        // instead.
        invocation.arguments = { "-c", "printf '%s|%s' \"$(pwd)\" \"${X-unset}\" > \"$1\"", "sh", temporary.path() + "/" + c.name };
        invocation.environment = c.environment;
        invocation.workingDirectory = c.directory;
        invocation.outputs = { temporary.path() + "/" + c.name };
        invocation.logMessage = "Write " + c.name;
        invocation.priority = 256;
        invocations.push_back(invocation);
        outputs.push_back(invocation.outputs.front());
    }

    std::string error;
    ASSERT_TRUE(write({}, invocations, &error)) << error;
    std::vector<std::string> arguments = { "-f", writeTopLevel() };
    arguments.insert(arguments.end(), outputs.begin(), outputs.end());
    testsupport::ProgramResult run = RunProgram(ninja, arguments);
    ASSERT_EQ(0, run.status) << run.out << run.err;
    for (Case const &c : cases) {
        EXPECT_EQ(c.expected, ReadFile(temporary.path() + "/" + c.name)) << c.name;
    }
}

TEST_F(NinjaTarget, PhaseChainAndSyntheticOutputs)
{
    // The step of the later phase is passed first, so the order found in the file has to come from
    // the priorities and not from the list.
    Invocation late;
    late.executable = Invocation::Executable::External("/bin/true");
    late.priority = 512;
    late.outputs = { "/out/late" };
    Invocation make;
    make.executable = Invocation::Executable::External("/usr/bin/make");
    make.priority = 256;
    make.workingDirectory = "/one";
    // The two make steps name no outputs and differ in nothing but the working directory, so that
    // alone has to tell their synthetic outputs apart; Ninja rejects two statements that make the
    // same file.
    Invocation otherMake = make;
    otherMake.workingDirectory = "/two";
    Invocation copy;
    copy.executable = Invocation::Executable::Builtin("builtin-copy");
    copy.priority = 256;
    copy.outputs = { "/out/copy" };

    std::string error;
    ASSERT_TRUE(write({}, { late, make, otherMake, copy }, &error)) << error;
    std::string text = ReadFile(xcexecution::TargetNinjaPath(*targetEnvironment));

    std::vector<std::string> synthetic = {
        xcexecution::NinjaInvocationOutputs(make, temporaryDirectory).front(),
        xcexecution::NinjaInvocationOutputs(otherMake, temporaryDirectory).front(),
    };
    EXPECT_NE(synthetic[0], synthetic[1]);
    for (std::string const &path : synthetic) {
        EXPECT_EQ(0u, path.find(temporaryDirectory + "/.ninja-phony-output-")) << path;
    }

    std::string name = xcexecution::TargetNinjaName(target);
    // Each phase begins after the one before it has finished: 256 waits for the auxiliary files,
    // 512 for the end of 256. The second entry stops after the begin name because the synthetic
    // paths that follow are escaped in the file, while /out/late can be compared to the end of the
    // line.
    std::vector<std::string> order = {
        "build begin-target-" + name + "-phase-priority-256: phony write-auxiliary-files-" + name + "\n",
        "build finish-target-" + name + "-phase-priority-256: phony begin-target-" + name + "-phase-priority-256 ",
        "build begin-target-" + name + "-phase-priority-512: phony finish-target-" + name + "-phase-priority-256\n",
        "build finish-target-" + name + "-phase-priority-512: phony begin-target-" + name + "-phase-priority-512 /out/late\n",
    };
    // Each line must be found further on than the one before it, which checks order as well as
    // presence.
    size_t last = 0;
    for (std::string const &line : order) {
        size_t at = text.find(line);
        ASSERT_NE(std::string::npos, at) << line << "\n" << text;
        EXPECT_LT(last, at) << line;
        last = at;
    }
    EXPECT_NE(std::string::npos, text.find(testsupport::BinDir() + "/builtin-copy")) << text;
    EXPECT_EQ(0u, name.find("App-"));
}

/* A step that names one output in several ways (as written twice, with a
 * "." folder, a folder with its trailing slash) has one statement that
 * lists it once, in normal form; it runs once, a later step that names the
 * output in another way waits for it, and a second run has nothing to do. */
TEST_F(NinjaTarget, OutputNamedTwiceIsOneOutput)
{
    std::string ninja = testsupport::FindProgram("ninja");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not in PATH";
    }
    std::string const folder = temporary.path() + "/Derived";
    std::string const counter = temporary.path() + "/runs.txt";
    // `outputs` is what the making step declares, `consumed` the spelling by which the later step
    // reads it, and `made` the one path the statement should list.
    struct Case {
        char const *label;
        std::vector<std::string> outputs;
        std::string consumed;
        std::string made;
    };
    Case const cases[] = {
        { "as written", { folder + "/g.txt", folder + "/g.txt" }, folder + "/g.txt", folder + "/g.txt" },
        { "with a dot folder", { folder + "/g.txt", folder + "/./g.txt" }, folder + "/./g.txt", folder + "/g.txt" },
        { "folder and its trailing slash", { folder + "/gen/", folder + "/gen" }, folder + "/gen/", folder + "/gen" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        // Each row starts without the files of the row before. Ninja's log stays in the temporary
        // directory, but missing outputs are enough to make both steps run again, and a fresh
        // counter makes one run read as a single line.
        ASSERT_EQ(0, RunProgram("/bin/rm", { "-rf", folder, counter, temporary.path() + "/used.txt" }).status);

        Invocation make;
        make.executable = Invocation::Executable::External("/bin/sh");
        make.arguments = { "-c", "echo run >> \"$1\" && mkdir -p \"$2/gen\" && echo made > \"$2/g.txt\"", "sh", counter, folder };
        make.workingDirectory = temporary.path();
        make.outputs = c.outputs;
        make.logMessage = "Make";
        make.priority = 256;
        Invocation use;
        use.executable = Invocation::Executable::External("/bin/sh");
        // The test fails if the file is not there yet, so used.txt exists only when the making
        // step ran first.
        use.arguments = { "-c", "test -e \"$1\" && echo used > \"$2\"", "sh", c.consumed, temporary.path() + "/used.txt" };
        use.workingDirectory = temporary.path();
        use.inputs = { c.consumed };
        use.outputs = { temporary.path() + "/used.txt" };
        use.logMessage = "Use";
        use.priority = 256;

        std::string error;
        // The reading step is listed first and both have the same priority, so neither the list
        // nor the phases put them in order; that is left to the path they share.
        ASSERT_TRUE(write({}, { use, make }, &error)) << error;
        /* The outputs of each statement (no path here needs escaping). */
        std::string text = ReadFile(xcexecution::TargetNinjaPath(*targetEnvironment));
        std::vector<std::string> statements;
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            if (line.compare(0, 6, "build ") == 0 && line.find(": invoke") != std::string::npos) {
                // Takes what stands between "build " (6 characters) and ": invoke": from "build
                // /t/used.txt: invoke" it keeps "/t/used.txt". An output listed twice would appear
                // twice in this text and fail the comparison.
                statements.push_back(line.substr(6, line.find(": invoke") - 6));
            }
        }
        EXPECT_EQ(std::vector<std::string>({ temporary.path() + "/used.txt", c.made }), statements) << text;

        std::string topLevel = writeTopLevel();
        testsupport::ProgramResult run = RunProgram(ninja, { "-f", topLevel, temporary.path() + "/used.txt" });
        ASSERT_EQ(0, run.status) << run.out << run.err;
        EXPECT_EQ("run\n", ReadFile(counter));
        EXPECT_EQ("used\n", ReadFile(temporary.path() + "/used.txt"));
        testsupport::ProgramResult again = RunProgram(ninja, { "-f", topLevel, temporary.path() + "/used.txt" });
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << again.out << again.err;
        EXPECT_EQ("run\n", ReadFile(counter));
    }
}

/* A command or environment of several lines (a build rule's script) runs
 * from a script file with its text unchanged, and runs again when its text
 * changes. */
TEST_F(NinjaTarget, CommandsOfSeveralLinesRunFromAScriptFile)
{
    std::string ninja = testsupport::FindProgram("ninja");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not in PATH";
    }
    std::string output = temporary.path() + "/out put.txt";
    auto invocation = [&](std::string const &script, std::string const &value) {
        Invocation result;
        result.executable = Invocation::Executable::External("/bin/sh");
        result.arguments = { "-c", script, "sh", output };
        result.environment = { { "VALUE", value } };
        result.workingDirectory = temporary.path();
        result.outputs = { output };
        result.logMessage = "Run script\nsecond line";
        result.priority = 256;
        return result;
    };
    // The comment in the middle line matters: if the lines were joined into one, it would swallow
    // the second printf. The quotes and the dollar sign check that the text is not expanded on its
    // way to the shell.
    std::string script = "printf '%s\\n' \"first 'line'\" > \"$1\"\n# a comment\nprintf '%s\\n' \"$VALUE\" >> \"$1\"\n";

    std::string error;
    ASSERT_TRUE(write({}, { invocation(script, "two\nlines $x") }, &error)) << error;
    std::string topLevel = writeTopLevel();
    testsupport::ProgramResult run = RunProgram(ninja, { "-f", topLevel, output });
    ASSERT_EQ(0, run.status) << run.out << run.err;
    // The value itself holds a line break, so the two printf calls give three lines, with "$x"
    // left as written.
    EXPECT_EQ("first 'line'\ntwo\nlines $x\n", ReadFile(output));
    EXPECT_EQ(1u, testsupport::FilesBelow(temporaryDirectory, { ".sh" }).size());
    testsupport::ProgramResult again = RunProgram(ninja, { "-f", topLevel, output });
    EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << again.out;

    // Rewrites the target's file alone; the top-level file names it by path and stays valid. The
    // output exists and no input changed, so it is the changed script text that has to cause the
    // run. The script's first line truncates the output, hence four lines and not seven.
    ASSERT_TRUE(write({}, { invocation(script + "echo third >> \"$1\"\n", "two\nlines $x") }, &error)) << error;
    run = RunProgram(ninja, { "-f", topLevel, output });
    ASSERT_EQ(0, run.status) << run.out << run.err;
    EXPECT_EQ("first 'line'\ntwo\nlines $x\nthird\n", ReadFile(output));
}

/* A script phase's shell that cannot start is named when the command
 * runs, whether the command is on its line or in a script file of its own
 * (an environment or a phase name of several lines). */
TEST_F(NinjaTarget, ScriptPhaseShellThatCannotStartIsNamed)
{
    std::string ninja = testsupport::FindProgram("ninja");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not in PATH";
    }
    std::string script = temporary.path() + "/Script-1.sh";
    // The script file exists and is executable, but the interpreter in its first line does not.
    // Starting it therefore fails with "No such file or directory", which is about the shell and
    // not the script.
    std::ofstream(script) << "#!/nonexistent/sh\necho ran\n";
    ASSERT_EQ(0, ::chmod(script.c_str(), 0755));

    struct Case {
        char const *label;
        std::string value;
        std::string phase;
    };
    // The rows differ in what has a line break: nothing, the environment or the phase name. A line
    // break forces the command into a script file, and the message must be the same either way.
    Case const cases[] = {
        { "on its line", "one", "Gen" },
        { "environment of several lines", "one\ntwo", "Gen" },
        { "name of several lines", "one", "Gen\nmore" },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.label);
        Invocation invocation;
        invocation.executable = Invocation::Executable::External("/bin/sh");
        invocation.arguments = { "-c", script };
        invocation.environment = { { "VALUE", row.value } };
        invocation.workingDirectory = temporary.path();
        invocation.outputs = { temporary.path() + "/out" };
        invocation.logMessage = "PhaseScriptExecution Gen " + script;
        invocation.priority = 256;
        invocation.scriptPhase = Invocation::ScriptPhase { "/nonexistent/sh", row.phase };

        std::string error;
        ASSERT_TRUE(write({}, { invocation }, &error)) << error;
        testsupport::ProgramResult run = RunProgram(ninja, { "-f", writeTopLevel(), temporary.path() + "/out" });
        EXPECT_NE(0, run.status);
        // Ninja prints what a failed command wrote to either stream on its own standard output, so
        // the message is looked for in run.out. In the last row the phase name keeps its line
        // break inside the message.
        std::string line = "error: unable to start the shell /nonexistent/sh of phase '" + row.phase + "' in target 'App': No such file or directory\n";
        EXPECT_NE(std::string::npos, run.out.find(line)) << run.out << run.err;
    }
}

TEST_F(NinjaTarget, MissingProgramWritesNothing)
{
    Invocation invocation;
    invocation.executable = Invocation::Executable::External("no-such-program");
    invocation.priority = 256;
    // The auxiliary file could be written without trouble. That it must be absent as well shows
    // that programs are looked up before the first file goes to disk.
    std::vector<AuxiliaryFile> files = { AuxiliaryFile::Data(temporary.path() + "/aux", { 'x' }, false) };

    std::string error;
    EXPECT_FALSE(write(files, { invocation }, &error));
    EXPECT_EQ("error: unable to find executable: no-such-program\n", error);
    EXPECT_FALSE(disk.exists(xcexecution::TargetNinjaPath(*targetEnvironment)));
    EXPECT_TRUE(testsupport::FilesBelow(temporary.path(), {}).empty());

    /* A path Ninja cannot hold fails the file instead of breaking it. */
    Invocation multiline;
    multiline.executable = Invocation::Executable::External("/bin/echo");
    // Ninja's syntax has escapes for blanks, colons and dollar signs in a path, but none for a
    // line break, so such an output cannot be expressed.
    multiline.outputs = { temporary.path() + "/two\nlines" };
    multiline.priority = 256;
    EXPECT_FALSE(write({}, { multiline }, &error));
    EXPECT_NE(std::string::npos, error.find("error: unable to write target ninja: ")) << error;
    EXPECT_FALSE(disk.exists(xcexecution::TargetNinjaPath(*targetEnvironment)));
}

TEST(NinjaBuiltinExecutablePath, BesideLinksAndTheirTargets)
{
    libutil::MemoryFilesystem filesystem;
    // The link is relative to its own folder: from /opt/bin it leads to /opt/libexec/zendrel-real.
    filesystem.addSymbolicLink("/opt/bin/zendrel", "../libexec/zendrel-real");
    filesystem.addFile("/opt/libexec/zendrel-real", "", libutil::Permissions(0755));
    filesystem.addFile("/opt/libexec/builtin-copy", "", libutil::Permissions(0755));
    filesystem.addFile("/opt/libexec/prereqconv", "", libutil::Permissions(0755));
    filesystem.addFile("/opt/bin/prereqconv", "", libutil::Permissions(0755));
    // Two links that point at each other have no final target, so following them must stop by
    // itself.
    filesystem.addSymbolicLink("/loop/a", "/loop/b");
    filesystem.addSymbolicLink("/loop/b", "/loop/a");
    filesystem.addFile("/loop/builtin-copy", "", libutil::Permissions(0755));

    struct Case {
        char const *program;
        char const *name;
        ext::optional<std::string> expected;
    };
    // The program's own folder comes first: prereqconv lies in both folders and the one in
    // /opt/bin wins, while builtin-copy is found only after following the link to /opt/libexec. In
    // the loop, the folder of the links is still searched, so builtin-copy is found there, and a
    // name that is missing gives no path rather than an endless search.
    Case const cases[] = {
        { "/opt/bin/zendrel", "builtin-copy", std::string("/opt/libexec/builtin-copy") },
        { "/opt/bin/zendrel", "prereqconv", std::string("/opt/bin/prereqconv") },
        { "/opt/bin/zendrel", "builtin-missing", ext::nullopt },
        { "/loop/a", "builtin-copy", std::string("/loop/builtin-copy") },
        { "/loop/a", "prereqconv", ext::nullopt },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(std::string(row.program) + " " + row.name);
        // The environment is empty, so no PATH can supply a result; it has to come from the
        // program's path and its links.
        process::MemoryContext context(row.program, "/", {}, {});
        EXPECT_EQ(row.expected, xcexecution::NinjaBuiltinExecutablePath(&context, &filesystem, row.name));
    }
}
