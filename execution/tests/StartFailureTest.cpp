/*
 * Tests the code that explains why a program did not start, partly as plain parsing and partly by
 * running real commands. The two Ninja tests write scripts with various faults into a temporary
 * folder, append the generated check to a shell command and run it with /bin/sh. For each row they
 * compare the exit status and the "error: " lines, so a check has to name the cause without
 * changing the command's own status.
 */
#include "NinjaStartCheck.h"
#include "StartFailure.h"

#include <libutil/Escape.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using libutil::Escape;
using pbxbuild::Tool::Invocation;
using testsupport::RunProgram;

namespace {

// Replaces a file that already exists. The stream is a temporary, so it is closed at the end of
// its statement; a script still open for writing could be refused by the system when run. The
// chmod sets the mode exactly, whatever the umask.
void WriteFile(std::string const &path, std::string const &contents, mode_t mode)
{
    std::ofstream(path) << contents;
    ASSERT_EQ(0, ::chmod(path.c_str(), mode)) << path;
}

/* The "error: " lines of a command's output. */
std::string ErrorLines(std::string const &text)
{
    std::istringstream lines(text);
    std::string line;
    std::string errors;
    while (std::getline(lines, line)) {
        // Drops other output, such as the complaint `env` prints itself, whose wording depends on
        // the system.
        if (line.compare(0, 7, "error: ") == 0) {
            errors += line + "\n";
        }
    }
    return errors;
}

}

TEST(StartFailure, ScriptInterpreterIsTheFirstWordOfTheLine)
{
    // Blanks and tabs before the name are skipped, and the name ends at a blank or at the end of
    // the text. In "#!\n/bin/sh\n" the first line names nothing and the next line must not be used
    // instead. "#" is shorter than the marker itself.
    std::pair<char const *, char const *> const cases[] = {
        { "#!/bin/sh\necho\n", "/bin/sh" },
        { "#! \t/usr/bin/env python3\n", "/usr/bin/env" },
        { "#!/bin/zsh", "/bin/zsh" },
        { "#!bash -e\r\n", "bash" },
        { "#!\n/bin/sh\n", "" },
        { "#!   \n", "" },
        { "echo\n", "" },
        { "#", "" },
    };
    for (auto const &row : cases) {
        EXPECT_EQ(row.second, xcexecution::ScriptInterpreter(row.first)) << row.first;
    }
}

/* A build tool that fails as one the system did not start is looked at
 * when it runs: the line names it, or the interpreter its "#!" line names,
 * and the command keeps its status. A tool that ran and failed so stands
 * alone. */
TEST(StartFailure, NinjaToolCheckNamesWhatCannotStart)
{
    testsupport::TemporaryDirectory temporary;
    // A quote, a blank and a dollar sign in the path: if the check left it unquoted, the shell
    // would split it or expand $x.
    std::string folder = temporary.path() + "/it's $x";
    ASSERT_EQ(0, ::mkdir(folder.c_str(), 0755));
    ASSERT_EQ(0, ::mkdir((folder + "/folder").c_str(), 0755));
    WriteFile(folder + "/ok.sh", "#!/bin/sh\necho ran\n", 0755);
    WriteFile(folder + "/three.sh", "#!/bin/sh\nexit 3\n", 0755);
    // Starts properly and then exits with 127 by itself, so the status alone cannot tell it from a
    // missing program.
    WriteFile(folder + "/own127.sh", "#!/bin/sh\nexit 127\n", 0755);
    WriteFile(folder + "/plain.sh", "#!/bin/sh\necho ran\n", 0644);
    WriteFile(folder + "/zsh.sh", "#!/nonexistent/zsh\necho ran\n", 0755);
    WriteFile(folder + "/glob.sh", "#!/nonexistent/* -x\necho ran\n", 0755);
    /* The interpreter's name ends at a blank. */
    ASSERT_EQ(0, ::mkdir((temporary.path() + "/folder").c_str(), 0755));
    // The interpreter's folder lies outside `folder`, because the blank in that name would cut the
    // interpreter's path short.
    WriteFile(folder + "/folder-interpreter.sh", "#! " + temporary.path() + "/folder -e\necho ran\n", 0755);
    WriteFile(folder + "/near.sh", "#!tools/sh\necho ran\n", 0755);
    // A link to nothing still has an entry in the folder, so it is reported as unable to start;
    // missing.sh has no entry and is reported as not found.
    ASSERT_EQ(0, ::symlink("nothing", (folder + "/gone.sh").c_str()));

    std::string start = "error: unable to start " + folder + "/";
    struct Case {
        char const *tool;
        int status;
        std::string error;
    };
    // `env` ends with 127 when the program is not found and 126 when it is found but cannot be
    // run. near.sh fails here because tools/sh does not exist until after the loop.
    Case const cases[] = {
        { "ok.sh", 0, "" },
        { "three.sh", 3, "" },
        { "own127.sh", 127, "" },
        { "plain.sh", 126, start + "plain.sh: Permission denied\n" },
        { "folder", 126, start + "folder: Is a directory\n" },
        { "zsh.sh", 127, start + "zsh.sh: its interpreter /nonexistent/zsh cannot be started: No such file or directory\n" },
        { "glob.sh", 127, start + "glob.sh: its interpreter /nonexistent/* cannot be started: No such file or directory\n" },
        { "folder-interpreter.sh", 126, start + "folder-interpreter.sh: its interpreter " + temporary.path() + "/folder cannot be started: Is a directory\n" },
        { "near.sh", 127, start + "near.sh: its interpreter tools/sh cannot be started: No such file or directory\n" },
        { "gone.sh", 127, start + "gone.sh: No such file or directory\n" },
        { "missing.sh", 127, "error: unable to find executable: ./missing.sh\n" },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.tool);
        // The "./" keeps `env` from searching PATH for the name.
        std::string program = std::string("./") + row.tool;
        // The check is appended straight after the command, so it must bring its own separator,
        // and the status it leaves is the one the whole command line ends with.
        std::string command = "cd " + Escape::Shell(folder) + " && env " + Escape::Shell(program) + " build" + xcexecution::NinjaToolStartCheck(program, folder);
        testsupport::ProgramResult result = RunProgram("/bin/sh", { "-c", command });
        EXPECT_EQ(row.status, result.status) << result.err;
        EXPECT_EQ(row.error, ErrorLines(result.err)) << result.err;
        // ok.sh is the one row that prints. For the others the output must stay empty, so the
        // check may write to standard error only.
        EXPECT_EQ(row.status == 0 ? "ran\n" : "", result.out);
    }

    /* A relative interpreter is taken from the tool's folder. */
    ASSERT_EQ(0, ::mkdir((folder + "/tools").c_str(), 0755));
    ASSERT_EQ(0, ::symlink("/bin/sh", (folder + "/tools/sh").c_str()));
    // The same near.sh that failed in the loop now starts, as tools/sh exists in the folder the
    // command changes to.
    testsupport::ProgramResult near = RunProgram("/bin/sh", { "-c", "cd " + Escape::Shell(folder) + " && env ./near.sh" + xcexecution::NinjaToolStartCheck("./near.sh", folder) });
    EXPECT_EQ(0, near.status) << near.err;
    EXPECT_EQ("ran\n", near.out);
}

/* The shell of a script phase, after the status of a script the system
 * did not start: named with the phase and its target when it cannot
 * start, and nothing more when the script ran. */
TEST(StartFailure, NinjaShellCheckNamesTheShellAndThePhase)
{
    testsupport::TemporaryDirectory temporary;
    std::string folder = temporary.path();
    WriteFile(folder + "/plain", "", 0644);
    struct Case {
        std::string shell;
        char const *script;
        int status;
        std::string error;
    };
    // Both kinds of quotes and a dollar sign must come through the generated shell text exactly as
    // they are.
    std::string phase = " of phase 'Write \"it's\"' in target 'App $x': ";
    // "bash" fails although it may well be on the PATH, because the system takes an interpreter's
    // name as a path from the current folder. The row with no-such-command-at-all ends with 127
    // too, but from a script whose shell did start, so it gets no line.
    Case const cases[] = {
        { "/nonexistent/sh", "exit 0", 127, "error: unable to start the shell /nonexistent/sh" + phase + "No such file or directory\n" },
        { folder + "/plain", "exit 0", 126, "error: unable to start the shell " + folder + "/plain" + phase + "Permission denied\n" },
        { folder, "exit 0", 126, "error: unable to start the shell " + folder + phase + "Is a directory\n" },
        { "bash", "exit 0", 127, "error: unable to start the shell bash" + phase + "No such file or directory\n" },
        { "/bin/sh -e", "exit 3", 3, "" },
        { "/bin/sh", "no-such-command-at-all", 127, "" },
        { "/bin/sh", "exit 0", 0, "" },
    };
    for (Case const &row : cases) {
        SCOPED_TRACE(row.shell);
        std::string script = folder + "/Script-1.sh";
        WriteFile(script, "#!" + row.shell + "\n" + row.script + "\n", 0755);
        std::string check = xcexecution::NinjaShellStartCheck(Invocation::ScriptPhase { row.shell, "Write \"it's\"" }, "App $x");
        // The path is escaped twice because two shells read it: the outer /bin/sh reads the whole
        // command, and the inner one reads its "-c" text.
        std::string command = "cd " + Escape::Shell(folder) + " && env /bin/sh -c " + Escape::Shell(Escape::Shell(script)) + check;
        testsupport::ProgramResult result = RunProgram("/bin/sh", { "-c", command });
        EXPECT_EQ(row.status, result.status) << result.err;
        EXPECT_EQ(row.error, ErrorLines(result.err)) << result.err;
    }

    /* A script that names no shell runs in the shell that runs it. */
    EXPECT_EQ("", xcexecution::NinjaShellStartCheck(Invocation::ScriptPhase { "", "Run Script" }, "App"));
}
