/*
 * Starts a program, waits for it to end and returns its exit status with the text of both output
 * streams. The streams go to temporary files instead of pipes, so the child cannot block on a full
 * pipe while the parent waits.
 */
#include "RunProgram.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bomtest {

namespace {

int TemporaryFile()
{
    char path[] = "/tmp/zendrel-bom-output-XXXXXX";
    int fd = mkstemp(path);
    if (fd >= 0) {
        // The open descriptor keeps the file usable, and it disappears once closed, even if the
        // test dies.
        unlink(path);
    }
    return fd;
}

std::string ReadAll(int fd)
{
    std::string text;
    // The child shares this file offset and has moved it to the end of its output.
    lseek(fd, 0, SEEK_SET);
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, size_t(count));
    }
    return text;
}

}

ProgramResult RunProgram(std::string const &program, std::vector<std::string> const &arguments)
{
    ProgramResult result;
    int out = TemporaryFile();
    int err = TemporaryFile();
    if (out < 0 || err < 0) {
        return result;
    }
    std::vector<char *> argv;
    argv.push_back(const_cast<char *>(program.c_str()));
    for (std::string const &argument : arguments) {
        argv.push_back(const_cast<char *>(argument.c_str()));
    }
    // posix_spawn finds the end of the arguments by this null.
    argv.push_back(nullptr);

    // posix_spawn avoids copying the test process, which is large under the sanitizers.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
    pid_t pid = 0;
    int status = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    close(out);
    close(err);
    return result;
}

}
