/*
 * A stop signal to a process that waits for a launched program: the
 * program is stopped too, and the process ends by the signal. Each case
 * runs in a child process of its own (a death test), as it ends that
 * process.
 */

#include <process/DefaultLauncher.h>
#include <process/MemoryContext.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include <unistd.h>

namespace {

/* How the launcher runs the program: on this process's output, reading
 * it through a pipe, or reading it from a terminal. */
enum class Output { Own, Pipe, Terminal };

/* Runs `script` through the launcher in this process, then ends normally. */
void LaunchAndExit(std::string const &script, Output output = Output::Own)
{
    libutil::DefaultFilesystem filesystem;
    process::DefaultLauncher launcher(true);
    process::MemoryContext context("/bin/sh", "/", { "-c", script }, { { "PATH", "/usr/bin:/bin" } });
    if (output != Output::Own) {
        ext::optional<process::Launcher::TerminalSize> terminal;
        if (output == Output::Terminal) {
            terminal = process::Launcher::TerminalSize();
        }
        launcher.launchReading(&filesystem, &context, [](char const *, size_t) {}, terminal);
    } else {
        launcher.launch(&filesystem, &context);
    }
    ::_exit(0);
}

/* The id written to `path`, waiting for it to be written. */
pid_t WrittenId(std::string const &path)
{
    for (int i = 0; i < 600; ++i) {
        std::ifstream stream(path);
        long id = 0;
        if (stream >> id && id > 0) {
            return static_cast<pid_t>(id);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return -1;
}

/* Whether `pid` is a process that still runs (a zombie has ended). */
bool Running(pid_t pid)
{
    std::ifstream stream("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    size_t close = text.rfind(')');
    if (close == std::string::npos || close + 2 >= text.size()) {
        return false;
    }
    char state = text[close + 2];
    return state != 'Z' && state != 'X';
}

/* Waits up to a minute for `pid` to end. */
bool Ends(pid_t pid)
{
    for (int i = 0; i < 600; ++i) {
        if (!Running(pid)) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

}

TEST(ChildSignals, StopSignalReachesTheProgramAndEndsTheLauncher)
{
    ::testing::FLAGS_gtest_death_test_style = "fast";
    struct Case {
        int signal;
        char const *name;
    };
    Case const cases[] = { { SIGINT, "INT" }, { SIGTERM, "TERM" }, { SIGHUP, "HUP" } };
    for (Output output : { Output::Own, Output::Pipe, Output::Terminal })
    for (Case const &c : cases) {
        SCOPED_TRACE(std::string(c.name) + (output == Output::Pipe ? ", reading its output" : output == Output::Terminal ? ", on a terminal" : ""));
        testsupport::TemporaryDirectory temporary;
        std::string idFile = temporary.path() + "/id";
        /* A script whose command signals the waiting launcher, then would
         * run on for a long time; the script waits for it, as shells do. */
        std::string inner = "echo $$ > \"" + idFile + "\"; kill -" + c.name + " $0; exec sleep 300";
        std::string script = "/bin/sh -c '" + inner + "' $PPID; exit $?";
        EXPECT_EXIT(LaunchAndExit(script, output), ::testing::KilledBySignal(c.signal), "");
        pid_t program = WrittenId(idFile);
        ASSERT_GT(program, 0);
        EXPECT_TRUE(Ends(program)) << "program " << program << " still runs";
    }
}

#ifdef __linux__
TEST(ChildSignals, ProgramEndsWhenTheLauncherIsKilled)
{
    ::testing::FLAGS_gtest_death_test_style = "fast";
    testsupport::TemporaryDirectory temporary;
    std::string idFile = temporary.path() + "/id";
    std::string script = "echo $$ > '" + idFile + "'; kill -KILL $PPID; exec sleep 300";
    EXPECT_EXIT(LaunchAndExit(script), ::testing::KilledBySignal(SIGKILL), "");
    pid_t program = WrittenId(idFile);
    ASSERT_GT(program, 0);
    EXPECT_TRUE(Ends(program)) << "program " << program << " still runs";
}
#endif

TEST(ChildSignals, ProgramThatEndsNormallyLeavesTheLauncherRunning)
{
    libutil::DefaultFilesystem filesystem;
    process::DefaultLauncher launcher(true);
    process::MemoryContext context("/bin/sh", "/", { "-c", "exit 4" }, {});
    EXPECT_EQ(ext::optional<int>(4), launcher.launch(&filesystem, &context));
}
