/*
 * Runs a child process and collects its output through unlinked temporary files rather than pipes.
 * RunProgram opens one file per stream, spawns the child on them, waits, and only then reads them
 * back. Files need no reader while the child runs, so large output cannot block it on a full pipe.
 */
#include <testsupport/RunProgram.h>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace testsupport {

namespace {

/* An unnamed file for one output stream. It is closed on exec, so the child
 * keeps only the copy that stands in for its standard stream. */
int TemporaryFile()
{
    char path[] = "/tmp/zendrel-program-output-XXXXXX";
    int fd = mkostemp(path, O_CLOEXEC);
    if (fd >= 0) {
        // The name goes at once; the file itself lasts until its last descriptor is closed.
        unlink(path);
    }
    return fd;
}

std::string ReadAll(int fd)
{
    std::string text;
    // The child's copy shares this descriptor's file offset, which its writes left at the end, so
    // reading must start with a rewind.
    if (lseek(fd, 0, SEEK_SET) != 0) {
        return text;
    }
    char buffer[4096];
    ssize_t count;
    while ((count = read(fd, buffer, sizeof(buffer))) > 0) {
        text.append(buffer, size_t(count));
    }
    return text;
}

int Wait(pid_t pid)
{
    int status = 0;
    pid_t done;
    // A signal can interrupt waitpid before the child ends; giving up then would leave it
    // unreaped.
    do {
        done = waitpid(pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    // Exit code 3 gives 3; death by a signal gives -1.
    return (done == pid && WIFEXITED(status)) ? WEXITSTATUS(status) : -1;
}

}

ProgramResult RunProgram(std::string const &program, std::vector<std::string> const &arguments)
{
    ProgramResult result;
    int out = TemporaryFile();
    int err = TemporaryFile();
    if (out >= 0 && err >= 0) {
        std::vector<char *> argv;
        argv.push_back(const_cast<char *>(program.c_str()));
        for (std::string const &argument : arguments) {
            argv.push_back(const_cast<char *>(argument.c_str()));
        }
        argv.push_back(nullptr);

        /* posix_spawn avoids copying the test process, which is large under the sanitizers. */
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, err, STDERR_FILENO);
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) == 0) {
            result.status = Wait(pid);
        }
        posix_spawn_file_actions_destroy(&actions);
        result.out = ReadAll(out);
        result.err = ReadAll(err);
    }
    if (out >= 0) {
        close(out);
    }
    if (err >= 0) {
        close(err);
    }
    return result;
}

std::string FindProgram(std::string const &name)
{
    char const *path = getenv("PATH");
    std::string folders = path != nullptr ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos) {
            end = folders.size();
        }
        std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        // With "/a:/b", start goes 0, 3, 6 and the loop ends because 6 exceeds the size, 5. Empty
        // entries are skipped, not taken as the current folder.
        start = end + 1;
    }
    return std::string();
}

}
