#include <process/DefaultLauncher.h>
#include <process/MemoryContext.h>
#include <libutil/DefaultFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

using process::DefaultLauncher;
using process::MemoryContext;

namespace {

std::string ReadText(std::string const &path)
{
    libutil::DefaultFilesystem filesystem;
    std::vector<uint8_t> contents;
    if (!filesystem.read(&contents, path)) {
        return "(unreadable)";
    }
    return std::string(contents.begin(), contents.end());
}

}

TEST(DefaultLauncher, ExitStatus)
{
    libutil::DefaultFilesystem filesystem;
    DefaultLauncher launcher;
    testsupport::TemporaryDirectory temporary;
    std::string garbage = temporary.path() + "/garbage";
    std::string script = temporary.path() + "/script";
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>{ 0, 1, 2, 3 }, garbage));
    std::string text = "#!/nonexistent/zsh\nexit 0\n";
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(text.begin(), text.end()), script));
    ASSERT_EQ(0, ::chmod(garbage.c_str(), 0755));
    ASSERT_EQ(0, ::chmod(script.c_str(), 0755));

    /* A program that did not start says why in the system's words; one
     * that started says nothing, however it ended. */
    struct Case {
        std::string program;
        std::vector<std::string> arguments;
        ext::optional<int> expected;
        std::string failure;
        std::string folder = "/";
    };
    std::vector<Case> cases = {
        {"/bin/true", {}, 0, ""},
        {"/bin/false", {}, 1, ""},
        {"/bin/sh", {"-c", "exit 3"}, 3, ""},
        /* One argument with blanks and quotes stays one argument: no shell in between. */
        {"/bin/sh", {"-c", "test \"$#\" = 1 && test \"$1\" = \"a b 'c'\"", "sh", "a b 'c'"}, 0, ""},
        {"/nonexistent/program", {}, ext::nullopt, "No such file or directory"},
        {garbage, {}, ext::nullopt, "Exec format error"},
        /* The system's words for a script whose interpreter is missing. */
        {script, {}, ext::nullopt, "No such file or directory"},
        {"/bin/true", {}, ext::nullopt, "cannot enter the folder /nonexistent/folder: No such file or directory", "/nonexistent/folder"},
        /* Ended by a signal. */
        {"/bin/sh", {"-c", "kill -KILL $$"}, ext::nullopt, ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.program);
        MemoryContext context(c.program, c.folder, c.arguments, {{"PATH", "/usr/bin:/bin"}});
        EXPECT_EQ(c.expected, launcher.launch(&filesystem, &context));
        EXPECT_EQ(c.failure, launcher.startFailure());
    }
}

TEST(DefaultLauncher, EnvironmentIsExactlyTheContexts)
{
    libutil::DefaultFilesystem filesystem;
    DefaultLauncher launcher(true);
    testsupport::TemporaryDirectory temporary;
    std::string output = temporary.path() + "/env";

    ::setenv("ZENDREL_LAUNCH_NOT_PASSED", "leak", 1);
    MemoryContext shell("/bin/sh", "/", {"-c", "/usr/bin/env > \"$OUT\""}, {{"ONE", "1"}, {"SPACED", "a b"}, {"EMPTY", ""}, {"OUT", output}});
    EXPECT_EQ(ext::optional<int>(0), launcher.launch(&filesystem, &shell));
    ::unsetenv("ZENDREL_LAUNCH_NOT_PASSED");

    std::string text = ReadText(output);
    EXPECT_NE(std::string::npos, text.find("ONE=1\n")) << text;
    EXPECT_NE(std::string::npos, text.find("SPACED=a b\n")) << text;
    EXPECT_NE(std::string::npos, text.find("EMPTY=\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("ZENDREL_LAUNCH_NOT_PASSED")) << text;
    EXPECT_EQ(std::string::npos, text.find("HOME=")) << text;
}

/* What the program writes on its standard output reaches the reader, not
 * this process's output; its standard error stays this process's. The
 * same through a pipe and through a terminal. */
TEST(DefaultLauncher, ReadsTheProgramsOutput)
{
    for (bool terminal : { false, true }) {
        SCOPED_TRACE(terminal ? "on a terminal" : "through a pipe");
        ext::optional<process::Launcher::TerminalSize> window;
        if (terminal) {
            window = process::Launcher::TerminalSize();
        }
        libutil::DefaultFilesystem filesystem;
        DefaultLauncher launcher(true);
        testsupport::TemporaryDirectory temporary;
        std::string read;
        auto reader = [&](char const *bytes, size_t size) { read.append(bytes, size); };

        /* More than a pipe holds at once, written in pieces. */
        MemoryContext large("/bin/sh", "/", {"-c", "i=0; while [ $i -lt 2000 ]; do echo \"line $i of the output\"; i=$((i+1)); done; echo err >&2; exit 3"}, {});
        EXPECT_EQ(ext::optional<int>(3), launcher.launchReading(&filesystem, &large, reader, window));
        EXPECT_EQ(2000u, std::count(read.begin(), read.end(), '\n'));
        EXPECT_EQ(0u, read.find("line 0 of the output\n"));
        EXPECT_NE(std::string::npos, read.find("line 1999 of the output\n"));
        EXPECT_EQ(std::string::npos, read.find("err"));

        /* A program that does not start says why, and hands over nothing. */
        read.clear();
        MemoryContext missing("/nonexistent/program", "/", {}, {});
        EXPECT_EQ(ext::nullopt, launcher.launchReading(&filesystem, &missing, reader, window));
        EXPECT_EQ("No such file or directory", launcher.startFailure());
        EXPECT_EQ("", read);

        /* A process the program leaves running with the pipe open does not
         * hold the launch until it ends. */
        read.clear();
        std::string idFile = temporary.path() + "/id";
        MemoryContext background("/bin/sh", "/", {"-c", "echo started; sleep 60 & echo $! > '" + idFile + "'"}, {});
        EXPECT_EQ(ext::optional<int>(0), launcher.launchReading(&filesystem, &background, reader, window));
        EXPECT_EQ("started\n", read);
        std::string id = ReadText(idFile);
        ASSERT_FALSE(id.empty());
        pid_t pid = static_cast<pid_t>(std::stol(id));
        EXPECT_EQ(0, ::kill(pid, 0)) << "the background process should still run";
        ::kill(pid, SIGKILL);
    }
}

/* Asked for a terminal, the program writes on one, of the size asked
 * for, and its bytes arrive as it wrote them: no "\r" before a line
 * feed, nothing made of control characters. */
TEST(DefaultLauncher, ReadsTheProgramsOutputOnATerminal)
{
    libutil::DefaultFilesystem filesystem;
    DefaultLauncher launcher(true);
    process::Launcher::TerminalSize window;
    window.columns = 120;
    window.rows = 30;
    std::string read;
    auto reader = [&](char const *bytes, size_t size) { read.append(bytes, size); };

    std::string script = "test -t 1 && echo terminal; printf 'a\\nb\\r\\n\\033[K\\003\\004\\n'; stty size <&1; exit 5";
    MemoryContext context("/bin/sh", "/", { "-c", script }, { { "PATH", "/usr/bin:/bin" } });
    EXPECT_EQ(ext::optional<int>(5), launcher.launchReading(&filesystem, &context, reader, window));
    EXPECT_EQ("terminal\na\nb\r\n\033[K\003\004\n30 120\n", read);

    /* Without the terminal, the same program writes into a pipe. */
    read.clear();
    EXPECT_EQ(ext::optional<int>(5), launcher.launchReading(&filesystem, &context, reader, ext::nullopt));
    EXPECT_EQ(0u, read.find("a\nb\r\n\033[K\003\004\n")) << read;
}

TEST(DefaultLauncher, RunsInTheContextsFolder)
{
    libutil::DefaultFilesystem filesystem;
    DefaultLauncher launcher(false);
    testsupport::TemporaryDirectory temporary;
    std::string folder = filesystem.resolvePath(temporary.path());
    ASSERT_FALSE(folder.empty());

    MemoryContext context("/bin/sh", folder, {"-c", "pwd -P > here"}, {});
    EXPECT_EQ(ext::optional<int>(0), launcher.launch(&filesystem, &context));
    EXPECT_EQ(folder + "\n", ReadText(folder + "/here"));

    /* A relative program path is taken from the context's folder. */
    std::string script = "#!/bin/sh\nexit 7\n";
    ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(script.begin(), script.end()), folder + "/script"));
    ASSERT_TRUE(filesystem.writeFileMode(folder + "/script", libutil::Permissions::Operation::Set, libutil::Permissions(0755)));
    MemoryContext relative("./script", folder, {}, {});
    EXPECT_EQ(ext::optional<int>(7), launcher.launch(&filesystem, &relative));

    MemoryContext missingFolder("/bin/true", folder + "/missing", {}, {});
    EXPECT_EQ(ext::nullopt, launcher.launch(&filesystem, &missingFolder));
}
