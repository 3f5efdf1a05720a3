/*
 * Gives the end-to-end tests a private project folder and home to run zendrel in, and the means to
 * judge what came of it. The sandbox's runs go through env with an emptied environment, so the
 * caller's variables do not leak into a result; they differ in where the output goes: apart, in
 * one stream or on a pseudo-terminal. What a run printed is then searched as text, while its
 * products are looked up below the sandbox's home, where DerivedData lies. Steps that fail while
 * preparing or looking up mostly record a test failure and go on, so a caller may still get an
 * empty or partial value.
 */
#include "EndToEndSupport.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace e2e {

char const *const BuildSDK = "linux";

std::string DeveloperDir()
{
    return testsupport::FixturesDir() + "/developer";
}

Sandbox::Sandbox(std::string prefix) :
    _prefix(std::move(prefix))
{
    // The copy takes the name calc() only while nothing exists there; cp -R into an existing
    // folder would put Calc inside it instead.
    testsupport::ProgramResult copy = testsupport::RunProgram("/bin/cp", { "-R", testsupport::FixturesDir() + "/projects/Calc", calc() });
    EXPECT_EQ(0, copy.status) << copy.err;
    testsupport::ProgramResult folder = testsupport::RunProgram("/bin/mkdir", { home() });
    EXPECT_EQ(0, folder.status) << folder.err;
}

namespace {

/* The arguments of env that run zendrel for a sandbox. */
std::vector<std::string> EnvironmentCommand(
    std::string const &folder,
    std::string const &home,
    std::vector<std::string> const &arguments,
    std::string const &developer,
    std::vector<std::string> const &environment)
{
    // env reads its own options first, then the NAME=value words, and takes the first other word
    // as the program, so this order must stay. With -i only the variables named here and in
    // `environment` reach zendrel.
    std::vector<std::string> command = {
        "-i",
        "-C", folder,
        "HOME=" + home,
        "PATH=/usr/local/bin:/usr/bin:/bin",
        "DEVELOPER_DIR=" + developer,
    };
    // Coming after the defaults, an entry such as "PATH=/x" replaces the one above, since env lets
    // the last assignment of a name win.
    command.insert(command.end(), environment.begin(), environment.end());
    command.push_back(testsupport::BinDir() + "/zendrel");
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

}

testsupport::ProgramResult Sandbox::zendrel(
    std::vector<std::string> const &arguments,
    std::string const &directory,
    std::string const &developer,
    std::vector<std::string> const &environment) const
{
    // `directory` is relative to the Calc project, so "../Twice" runs in a folder beside it.
    std::string folder = directory.empty() ? calc() : calc() + "/" + directory;
    return testsupport::RunProgram("/usr/bin/env", EnvironmentCommand(folder, home(), arguments, developer, environment));
}

testsupport::ProgramResult Sandbox::zendrelOneStream(std::vector<std::string> const &arguments, std::string const &directory) const
{
    std::string folder = directory.empty() ? calc() : calc() + "/" + directory;
    // The word after the script becomes $0, so "$@" starts with the first argument for env. Both
    // streams share one pipe, which keeps their lines in the order written, and `err` has nothing
    // from zendrel.
    std::vector<std::string> command = { "-c", "exec /usr/bin/env \"$@\" 2>&1", "sh" };
    std::vector<std::string> env = EnvironmentCommand(folder, home(), arguments, DeveloperDir(), {});
    command.insert(command.end(), env.begin(), env.end());
    return testsupport::RunProgram("/bin/sh", command);
}

namespace {

/* Runs the program at `program` with its standard output on a raw
 * pseudo-terminal `columns` wide, its standard input from /dev/null and
 * its standard error into the file at `errors`. */
testsupport::ProgramResult RunOnTerminal(std::string const &program, std::vector<std::string> const &arguments, unsigned short columns, std::string const &errors, bool *opened)
{
    testsupport::ProgramResult result;
    *opened = false;
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    // The terminal side can be opened only after grantpt and unlockpt, and ptsname's result is a
    // shared buffer, used at once below.
    char const *name = master >= 0 && ::grantpt(master) == 0 && ::unlockpt(master) == 0 ? ::ptsname(master) : nullptr;
    int terminal = name != nullptr ? ::open(name, O_RDWR | O_NOCTTY) : -1;
    struct termios settings;
    // On failure `opened` stays false, which lets the caller tell a machine without
    // pseudo-terminals from a program that failed.
    if (terminal < 0 || ::tcgetattr(terminal, &settings) != 0) {
        if (terminal >= 0) {
            ::close(terminal);
        }
        if (master >= 0) {
            ::close(master);
        }
        return result;
    }
    *opened = true;
    ::cfmakeraw(&settings);
    ::tcsetattr(terminal, TCSANOW, &settings);
    struct winsize size = {};
    size.ws_col = columns;
    size.ws_row = 40;
    ::ioctl(terminal, TIOCSWINSZ, &size);

    // The argument list is built before the fork, so the child has only system calls left to make.
    // argv points into these strings, which must not change or move until execv.
    std::vector<std::string> strings = { program };
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &string : strings) {
        argv.push_back(&string[0]);
    }
    argv.push_back(nullptr);

    pid_t pid = ::fork();
    if (pid == 0) {
        int input = ::open("/dev/null", O_RDONLY);
        int error = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // A child that cannot set up its streams leaves by _exit, which skips the exit handlers
        // and buffered output inherited from the test program.
        if (input < 0 || error < 0 || ::dup2(input, 0) < 0 || ::dup2(terminal, 1) < 0 || ::dup2(error, 2) < 0) {
            ::_exit(127);
        }
        ::close(master);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(terminal);
    /* The end reads as an error (EIO) once every writer closed. */
    char buffer[4096];
    // Reading comes before waitpid: a child that fills the terminal's buffer would otherwise block
    // while the parent waits for it. The loop can end only because the parent closed its own
    // descriptor of the terminal side above. An interrupted read is tried again, and after a
    // failed fork nothing is read.
    for (ssize_t got; pid > 0 && ((got = ::read(master, buffer, sizeof(buffer))) > 0 || (got < 0 && errno == EINTR));) {
        if (got > 0) {
            result.out.append(buffer, static_cast<size_t>(got));
        }
    }
    ::close(master);
    int status = 0;
    // Only a normal exit sets the status; after a signal or a failed fork it keeps its initial
    // value.
    if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
        result.status = WEXITSTATUS(status);
    }
    result.err = ReadFile(errors);
    return result;
}

}

testsupport::ProgramResult Sandbox::zendrelOnTerminal(
    std::vector<std::string> const &arguments,
    std::string const &directory,
    unsigned short columns,
    bool *opened) const
{
    std::string folder = directory.empty() ? calc() : calc() + "/" + directory;
    // TERM has to be passed on purpose, as env -i drops the caller's.
    return RunOnTerminal("/usr/bin/env", EnvironmentCommand(folder, home(), arguments, DeveloperDir(), { "TERM=xterm" }), columns, _root.path() + "/terminal-errors", opened);
}

void Sandbox::copy(std::string const &name) const
{
    testsupport::ProgramResult copy = testsupport::RunProgram("/bin/cp", { "-R", testsupport::FixturesDir() + "/projects/" + name, _root.path() + "/" + name });
    EXPECT_EQ(0, copy.status) << copy.err;
}

void Sandbox::write(std::string const &relative, std::string const &contents) const
{
    // Parent folders are not created; a missing one makes the open fail, and the test with it.
    std::ofstream stream(calc() + "/" + relative, std::ios::binary | std::ios::trunc);
    stream << contents;
    EXPECT_TRUE(stream.good()) << relative;
}

std::string Sandbox::read(std::string const &relative) const
{
    return ReadFile(calc() + "/" + relative);
}

void Sandbox::replace(std::string const &relative, std::string const &text, std::string const &replacement) const
{
    std::string contents = read(relative);
    // Only the first occurrence is replaced. If there is none, the assertion leaves this method
    // before the write, so the file stays as it was, but the calling test runs on.
    size_t found = contents.find(text);
    ASSERT_NE(std::string::npos, found) << relative << " does not hold " << text;
    write(relative, contents.replace(found, text.size(), replacement));
}

std::vector<std::string> ErrorLines(std::string const &text)
{
    return LinesStarting(text, "error: ");
}

std::vector<std::string> LinesStarting(std::string const &text, std::string const &start)
{
    std::vector<std::string> lines;
    // A last line without a newline counts, and a final newline adds no empty line: "a\nb" and
    // "a\nb\n" both give two lines. An empty `start` matches every line.
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.compare(0, start.size(), start) == 0) {
            lines.push_back(line);
        }
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return lines;
}

std::string Log(testsupport::ProgramResult const &result)
{
    return "status " + std::to_string(result.status) + "\n--- out\n" + result.out + "--- err\n" + result.err;
}

std::vector<std::string> ReadingSteps(std::string const &out)
{
    static std::set<std::string> const words = { "CompileC", "Ld", "Libtool", "PBXCp", "CpHeader", "CpResource", "Ditto" };
    std::vector<std::string> steps;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        // For "[1/2] Ld tool", "] " is found at 4, so the word begins at 6 and ends before the
        // next space, giving "Ld". A line with no further space gives its whole rest.
        size_t start = line.find("] ");
        if (line.compare(0, 1, "[") == 0 && start != std::string::npos) {
            start += 2;
            if (words.count(line.substr(start, line.find(' ', start) - start)) != 0) {
                steps.push_back(line);
            }
        }
    }
    return steps;
}

void ExpectNinjaNoWork(testsupport::ProgramResult const &result)
{
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_NE(std::string::npos, result.out.find("ninja: no work to do.")) << Log(result);
}

void ExpectNoWorkUnder(std::string const &executor, testsupport::ProgramResult const &result)
{
    // With another executor only success is checked, not that nothing ran.
    if (executor == "ninja") {
        ExpectNinjaNoWork(result);
    } else {
        ASSERT_EQ(0, result.status) << Log(result);
    }
}

void Sandbox::removeDerivedData() const
{
    // With -f a folder that does not exist is no error, so this may be called before any build.
    testsupport::ProgramResult remove = testsupport::RunProgram("/bin/rm", { "-rf", home() + "/Library/Developer/Xcode/DerivedData" });
    EXPECT_EQ(0, remove.status) << remove.err;
}

std::vector<std::string> Sandbox::products(std::string const &configuration, std::string const &name) const
{
    /* The products folder is named for the configuration, followed by the
     * platform ("Release-linux") for any platform but macOS. */
    std::vector<std::string> found;
    for (std::string const &path : testsupport::FilesBelow(home() + "/Library/Developer/Xcode/DerivedData", { "/" + name })) {
        // Takes "/" and `name` off the end. For "notes/r.txt" the path
        // ".../Build/Products/Release/notes/r.txt" leaves ".../Build/Products/Release", and the
        // leaf below is "Release".
        std::string folder = path.substr(0, path.size() - name.size() - 1);
        size_t products = folder.rfind("/Build/Products/");
        if (products == std::string::npos) {
            continue;
        }
        // 16 is the length of "/Build/Products/".
        std::string leaf = folder.substr(products + 16);
        if (leaf == configuration || leaf.compare(0, configuration.size() + 1, configuration + "-") == 0) {
            // Drops files deeper than asked for: "r.txt" found in "Release-linux/notes" passes the
            // prefix test above, but is not directly in the products folder.
            if (leaf.find('/') == std::string::npos) {
                found.push_back(path);
            }
        }
    }
    return found;
}

std::string Sandbox::product(std::string const &configuration, std::string const &name) const
{
    std::vector<std::string> found = products(configuration, name);
    // None and several are both failures, so a stray second copy is noticed too. Callers must
    // expect the empty string.
    if (found.size() != 1) {
        ADD_FAILURE() << "expected one " << configuration << " product " << name << ", found " << ::testing::PrintToString(found)
                      << "\namong " << ::testing::PrintToString(testsupport::FilesBelow(home(), {}));
        return "";
    }
    return found.front();
}

std::string TargetCommands(std::string const &executor, std::string const &log, std::string const &home, std::string const &target, Commands which)
{
    std::string text = log;
    // For Ninja the commands come from the written build.ninja files, not from `log`, so they are
    // found even when the build had nothing to do.
    if (executor == "ninja") {
        text.clear();
        for (std::string const &file : testsupport::FilesBelow(home, { "/build.ninja" })) {
            std::istringstream lines(ReadFile(file));
            std::string line;
            while (std::getline(lines, line)) {
                // 9 is the length of "  exec = ", with its two leading spaces.
                if (line.compare(0, 9, "  exec = ") == 0) {
                    text += line.substr(9) + "\n";
                }
            }
        }
    }
    std::istringstream lines(text);
    std::string line;
    std::string found;
    while (std::getline(lines, line)) {
        bool compile = which != Commands::Link && line.find(" -c ") != std::string::npos;
        bool link = which != Commands::Compiles && line.find("/link-objects ") != std::string::npos;
        if (line.find("/" + target + ".build/") != std::string::npos && (compile || link)) {
            // The added spaces let a search for " -x " also match an argument at either end of the
            // command.
            found += " " + line + " \n";
        }
    }
    return found;
}

std::string ReadFile(std::string const &path)
{
    // A file that cannot be opened reads as empty, just like one that is empty.
    std::ifstream stream(path, std::ios::binary);
    std::ostringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

size_t Count(std::string const &text, std::string const &part)
{
    size_t count = 0;
    // Matches do not overlap: "aa" counts twice in "aaaa". `part` must not be empty, or the search
    // would not advance.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        count++;
    }
    return count;
}

std::vector<std::string> FilesNamed(std::string const &folder, std::string const &name)
{
    std::vector<std::string> found;
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
        return found;
    }
    for (auto const &entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        // Compares the last path component only, so `name` cannot hold a slash; folders of that
        // name are found as well.
        if (entry.path().filename() == name) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

long long ModificationTime(std::string const &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return -1;
    }
    // In nanoseconds: 1 s and 5 ns give 1000000005. Failure gives -1, which is below the time of
    // any file changed since 1970.
    return (long long)status.st_mtim.tv_sec * 1000000000LL + status.st_mtim.tv_nsec;
}

void WriteNewer(std::string const &path, std::string const &contents, std::string const &than)
{
    // Taken once before the loop, so `path` and `than` may be the same file.
    long long before = ModificationTime(than);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // File times can advance in coarse steps, so one write may get the same time as `than`; it is
    // repeated until the time is strictly later.
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::ofstream(path, std::ios::binary | std::ios::trunc) << contents;
    } while (ModificationTime(path) <= before);
}

int LibraryVersionNumber(std::string const &path)
{
    void *library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        ADD_FAILURE() << ::dlerror();
        return -1;
    }
    int result = -1;
    // The function must be called before dlclose, which may unload its code. A library without the
    // symbol gives -1 with no failure recorded here, unlike one that does not load.
    if (void *symbol = ::dlsym(library, "calc_version_number")) {
        result = reinterpret_cast<int (*)(void)>(symbol)();
    }
    ::dlclose(library);
    return result;
}

}
