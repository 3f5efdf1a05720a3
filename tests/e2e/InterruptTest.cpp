/*
 * zendrel under signals, beside another build of the same folder, and
 * started through a link, on a copy of the Sample project. Its script
 * phase waits on a named pipe of the test while the pipe is there, so a
 * build is stopped or overlapped at a known step rather than after a
 * guessed delay.
 */

#include "EndToEndSupport.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace fs = std::filesystem;
using testsupport::ProgramResult;

namespace {

/* Generous for a loaded machine and a sanitizer build. */
auto const Patience = std::chrono::seconds(120);

std::string Log(ProgramResult const &result)
{
    return "status " + std::to_string(result.status) + "\n--- out\n" + result.out + "--- err\n" + result.err;
}

/* Polls `condition` until it holds or patience runs out. */
template <typename Condition>
bool Eventually(Condition condition)
{
    auto end = std::chrono::steady_clock::now() + Patience;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

/* The running processes (not zombies) whose command line mentions `text`. */
std::vector<std::string> ProcessesMentioning(std::string const &text)
{
    std::vector<std::string> found;
    for (fs::directory_entry const &entry : fs::directory_iterator("/proc")) {
        std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(::getpid())) {
            continue;
        }
        std::string stat = e2e::ReadFile(entry.path().string() + "/stat");
        size_t close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' || stat[close + 2] == 'X') {
            continue;
        }
        std::string commandLine = e2e::ReadFile(entry.path().string() + "/cmdline");
        std::replace(commandLine.begin(), commandLine.end(), '\0', ' ');
        if (commandLine.find(text) != std::string::npos) {
            found.push_back(name + ": " + commandLine);
        }
    }
    return found;
}

/* A copy of Sample whose script phase waits for the test. */
class GatedSample {
private:
    e2e::Sandbox _sandbox;

public:
    GatedSample()
    {
        _sandbox.copy("Sample");
        std::string project = sample() + "/Sample.xcodeproj/project.pbxproj";
        std::string text = e2e::ReadFile(project);
        std::string script = "shellScript = \"test -x \\\"$BUILT_PRODUCTS_DIR/Greeter\\\"\\n\";";
        size_t at = text.find(script);
        EXPECT_NE(std::string::npos, at) << "the Sample project's script phase changed";
        if (at != std::string::npos) {
            text.replace(at, script.size(),
                "shellScript = \"gate=\\\"$SRCROOT/../gate\\\"; if [ -p \\\"$gate/fifo\\\" ]; then touch \\\"$gate/started\\\"; read line < \\\"$gate/fifo\\\"; fi\\n"
                "test -x \\\"$BUILT_PRODUCTS_DIR/Greeter\\\"\\n\";");
        }
        std::ofstream(project, std::ios::binary | std::ios::trunc) << text;
        fs::create_directory(gate());
        EXPECT_EQ(0, ::mkfifo((gate() + "/fifo").c_str(), 0600));
    }

    e2e::Sandbox const &sandbox() const { return _sandbox; }
    std::string sample() const { return _sandbox.root() + "/Sample"; }
    std::string gate() const { return _sandbox.root() + "/gate"; }
    std::string intermediatesPrefix() const { return _sandbox.home() + "/Library/Developer/Xcode/DerivedData/Sample-"; }

    /* Every build builds all targets, the script's aggregate included. */
    static std::vector<std::string> Arguments(std::string const &executor)
    {
        return { "-sdk", e2e::BuildSDK, "-executor", executor, "-alltargets" };
    }

    /* A build run to its end (once the gate is open). */
    ProgramResult build(std::string const &executor, std::string const &program = testsupport::BinDir() + "/zendrel") const
    {
        return testsupport::RunProgram("/usr/bin/env", command(program, Arguments(executor)));
    }

    /* Builds from now on pass the script without waiting. */
    void open() const
    {
        EXPECT_TRUE(fs::remove(gate() + "/fifo"));
    }

    /* Starts a build that stops at the script until released, with its
     * output in files of the sandbox; the process id, or -1. */
    pid_t start(std::string const &executor) const
    {
        std::vector<std::string> arguments = command(testsupport::BinDir() + "/zendrel", Arguments(executor));
        arguments.insert(arguments.begin(), "/usr/bin/env");
        std::vector<char *> argv;
        for (std::string &argument : arguments) {
            argv.push_back(&argument[0]);
        }
        argv.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        ::posix_spawn_file_actions_addopen(&actions, 1, (_sandbox.root() + "/started.out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::posix_spawn_file_actions_addopen(&actions, 2, (_sandbox.root() + "/started.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawnattr_t attributes;
        ::posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        sigaddset(&defaults, SIGINT);
        sigaddset(&defaults, SIGTERM);
        sigaddset(&defaults, SIGHUP);
        ::posix_spawnattr_setsigdefault(&attributes, &defaults);
        ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        pid_t pid = -1;
        if (::posix_spawn(&pid, "/usr/bin/env", &actions, &attributes, argv.data(), environ) != 0) {
            pid = -1;
        }
        ::posix_spawnattr_destroy(&attributes);
        ::posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    /* Whether the started build reached the script. */
    bool reachedScript() const
    {
        return Eventually([&] { return fs::exists(gate() + "/started"); });
    }

    /* Lets the waiting script go on. */
    bool release() const
    {
        std::string fifo = gate() + "/fifo";
        int descriptor = -1;
        Eventually([&] {
            descriptor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            return descriptor >= 0;
        });
        if (descriptor < 0) {
            return false;
        }
        bool written = ::write(descriptor, "go\n", 3) == 3;
        ::close(descriptor);
        return written;
    }

    std::string startedOutput() const
    {
        return "--- out\n" + e2e::ReadFile(_sandbox.root() + "/started.out") + "--- err\n" + e2e::ReadFile(_sandbox.root() + "/started.err");
    }

private:
    std::vector<std::string> command(std::string const &program, std::vector<std::string> const &arguments) const
    {
        std::vector<std::string> command = {
            "-i",
            "-C", sample(),
            "HOME=" + _sandbox.home(),
            "PATH=/usr/local/bin:/usr/bin:/bin",
            "DEVELOPER_DIR=" + e2e::DeveloperDir(),
        };
        command.push_back(program);
        command.insert(command.end(), arguments.begin(), arguments.end());
        return command;
    }
};

/* How the process `pid` ended: its wait status, or -1 after patience ran out. */
int WaitFor(pid_t pid)
{
    int status = -1;
    bool ended = Eventually([&] { return ::waitpid(pid, &status, WNOHANG) == pid; });
    if (!ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1;
    }
    return status;
}

struct StopCase {
    std::string executor;
    int signal;
};

void PrintTo(StopCase const &stop, std::ostream *stream)
{
    *stream << stop.executor << " " << strsignal(stop.signal);
}

std::string Name(::testing::TestParamInfo<StopCase> const &info)
{
    return info.param.executor + "_" + (info.param.signal == SIGINT ? "INT" : info.param.signal == SIGTERM ? "TERM" : "KILL");
}

class StoppedBuild : public ::testing::TestWithParam<StopCase> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "ar");
        if (GetParam().executor == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
    }
};

}

/* A signal to zendrel in the middle of a build: zendrel ends by it, nothing
 * it started runs on, and the next build succeeds from what was left. */
TEST_P(StoppedBuild, LeavesNothingRunningAndTheNextBuildSucceeds)
{
    GatedSample sample;
    pid_t pid = sample.start(GetParam().executor);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(sample.reachedScript()) << sample.startedOutput();

    ASSERT_EQ(0, ::kill(pid, GetParam().signal));
    int status = WaitFor(pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "wait status " << status << "\n" << sample.startedOutput();
    EXPECT_EQ(GetParam().signal, WTERMSIG(status));

    std::vector<std::string> left;
    EXPECT_TRUE(Eventually([&] { return (left = ProcessesMentioning(sample.sandbox().root())).empty(); }))
        << "still running:\n" << ::testing::PrintToString(left);

    sample.open();
    ProgramResult again = sample.build(GetParam().executor);
    ASSERT_EQ(0, again.status) << Log(again);
    EXPECT_EQ(std::string::npos, again.out.find("recovering")) << Log(again);
    EXPECT_EQ(std::string::npos, again.err.find("recovering")) << Log(again);
    std::string greeter = sample.sandbox().product("Release", "Greeter");
    ASSERT_FALSE(greeter.empty());
    ProgramResult run = testsupport::RunProgram(greeter, {});
    EXPECT_EQ(0, run.status) << run.err;
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedBuild,
    ::testing::Values(
        StopCase{ "ninja", SIGINT }, StopCase{ "ninja", SIGTERM }, StopCase{ "ninja", SIGKILL },
        /* Without Ninja in between, SIGKILL ends the program that zendrel
         * runs, but not the processes a script started in turn. */
        StopCase{ "simple", SIGINT }, StopCase{ "simple", SIGTERM }),
    Name);

namespace {

struct LockCase {
    std::string first;
    std::string second;
};

void PrintTo(LockCase const &lock, std::ostream *stream)
{
    *stream << lock.first << " then " << lock.second;
}

class BuildFolderLock : public ::testing::TestWithParam<LockCase> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
    }
};

}

/* A second build of the folder a build is using, by either executor, is
 * refused before it touches anything; a build of another folder goes
 * ahead; the first build ends well, and so does the next. */
TEST_P(BuildFolderLock, SecondBuildOfTheSameFolderIsRefused)
{
    GatedSample sample;
    pid_t pid = sample.start(GetParam().first);
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(sample.reachedScript()) << sample.startedOutput();

    ProgramResult refused = sample.build(GetParam().second);
    EXPECT_EQ(1, refused.status) << Log(refused);
    EXPECT_EQ(0u, refused.err.find("error: another build is using " + sample.intermediatesPrefix())) << Log(refused);
    EXPECT_EQ(std::string::npos, refused.err.find("\n", refused.err.find('\n') + 1)) << "one line only\n" << Log(refused);
    EXPECT_EQ("", refused.out);

    ProgramResult other = sample.sandbox().zendrel({ "-project", "CalcTool/CalcTool.xcodeproj", "-target", "All", "-sdk", e2e::BuildSDK, "-executor", GetParam().second });
    EXPECT_EQ(0, other.status) << Log(other);

    ASSERT_TRUE(sample.release());
    int status = WaitFor(pid);
    ASSERT_TRUE(WIFEXITED(status)) << "wait status " << status << "\n" << sample.startedOutput();
    EXPECT_EQ(0, WEXITSTATUS(status)) << sample.startedOutput();

    sample.open();
    ProgramResult next = sample.build(GetParam().first);
    EXPECT_EQ(0, next.status) << Log(next);
    EXPECT_EQ(std::string::npos, next.err.find("Generating Ninja files")) << Log(next);
    std::string greeter = sample.sandbox().product("Release", "Greeter");
    ASSERT_FALSE(greeter.empty());
    EXPECT_EQ(0, testsupport::RunProgram(greeter, {}).status);
}

INSTANTIATE_TEST_SUITE_P(Executors, BuildFolderLock,
    ::testing::Values(LockCase{ "ninja", "ninja" }, LockCase{ "simple", "simple" }, LockCase{ "ninja", "simple" }, LockCase{ "simple", "ninja" }));

/* Started through a link in a folder of its own: the built-in tool
 * programs beside the link come first, and the usage names the link. */
TEST(StartedThroughALink, FindsProgramsBesideTheLinkAndNamesIt)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
    GatedSample sample;
    std::string folder = sample.sandbox().root() + "/linked";
    fs::create_directory(folder);
    std::string link = folder + "/zb";
    fs::create_symlink(testsupport::BinDir() + "/zendrel", link);
    std::string record = folder + "/copied";
    std::string copy = folder + "/builtin-copy";
    std::ofstream(copy) << "#!/bin/sh\necho \"$*\" >> '" << record << "'\nexec '" << testsupport::BinDir() << "/builtin-copy\' \"$@\"\n";
    fs::permissions(copy, fs::perms::owner_all);
    sample.open();

    ProgramResult usage = testsupport::RunProgram(link, { "-usage" });
    EXPECT_EQ(0, usage.status);
    EXPECT_EQ(0u, usage.out.find("Usage: zb [-project <projectname>]")) << usage.out;

    ProgramResult result = sample.build("ninja", link);
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_FALSE(e2e::ReadFile(record).empty()) << "the builtin-copy beside the link was not run\n" << Log(result);
}
