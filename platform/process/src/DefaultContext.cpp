#include <process/DefaultContext.h>
#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>

#include <cerrno>
#include <cstdlib>

#include <unistd.h>

extern char **environ;

namespace process {

namespace {

std::string CurrentDirectory()
{
    std::vector<char> buffer(4096);
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size()) != nullptr) {
            return std::string(buffer.data());
        }
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return std::string();
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::unordered_map<std::string, std::string> EnvironmentVariables()
{
    std::unordered_map<std::string, std::string> environment;
    for (char **entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
        std::string text = *entry;
        size_t equals = text.find('=');
        if (equals == std::string::npos || equals == 0) {
            continue;
        }
        /* The first definition of a name is the one getenv sees. */
        environment.emplace(text.substr(0, equals), text.substr(equals + 1));
    }
    return environment;
}

/// The process's own arguments, program name first, where the system shows them.
std::vector<std::string> OwnArguments()
{
    std::vector<std::string> arguments;
    std::vector<uint8_t> contents;
    libutil::DefaultFilesystem filesystem;
    if (!filesystem.read(&contents, "/proc/self/cmdline")) {
        return arguments;
    }
    std::string current;
    for (uint8_t byte : contents) {
        if (byte == '\0') {
            arguments.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(byte));
        }
    }
    if (!current.empty()) {
        arguments.push_back(current);
    }
    return arguments;
}

/* The program's path as it was started: the program name resolved against
 * the current folder, or found in PATH when it names no folder. Links on
 * the way are kept. Empty when it leads nowhere. */
std::string StartedPath(libutil::DefaultFilesystem const &filesystem, std::string const &programName, std::string const &currentDirectory, std::unordered_map<std::string, std::string> const &environment)
{
    if (programName.empty()) {
        return std::string();
    }
    std::string path = programName;
    if (programName.find('/') == std::string::npos) {
        /* Started through the search path. */
        auto it = environment.find("PATH");
        std::vector<std::string> folders;
        if (it != environment.end()) {
            size_t start = 0;
            while (start <= it->second.size()) {
                size_t end = it->second.find(':', start);
                if (end == std::string::npos) {
                    end = it->second.size();
                }
                folders.push_back(end > start ? it->second.substr(start, end - start) : std::string("."));
                start = end + 1;
            }
        }
        ext::optional<std::string> found = filesystem.findExecutable(programName, folders);
        if (!found) {
            return std::string();
        }
        path = *found;
    }
    return libutil::FSUtil::NormalizePath(libutil::FSUtil::ResolveRelativePath(path, currentDirectory));
}

/* The path it was started by when that leads to this very program, so a
 * program started through a link in another folder finds what is shipped
 * beside the link; else the program's own resolved path. */
std::string ExecutablePath(std::string const &programName, std::string const &currentDirectory, std::unordered_map<std::string, std::string> const &environment)
{
    libutil::DefaultFilesystem filesystem;
    std::string started = StartedPath(filesystem, programName, currentDirectory, environment);
    std::string resolved = started.empty() ? std::string() : filesystem.resolvePath(started);

    ext::optional<std::string> self = filesystem.readSymbolicLink("/proc/self/exe");
    if (self && libutil::FSUtil::IsAbsolutePath(*self)) {
        return !resolved.empty() && resolved == *self ? started : *self;
    }
    return resolved.empty() ? std::string() : started;
}

}

DefaultContext::DefaultContext(int argc, char **argv) :
    _currentDirectory(CurrentDirectory()),
    _environmentVariables(EnvironmentVariables())
{
    for (int i = 1; i < argc && argv != nullptr && argv[i] != nullptr; ++i) {
        _commandLineArguments.push_back(argv[i]);
    }
    std::string programName = argc > 0 && argv != nullptr && argv[0] != nullptr ? argv[0] : "";
    _executablePath = ExecutablePath(programName, _currentDirectory, _environmentVariables);
}

DefaultContext::DefaultContext() :
    _currentDirectory(CurrentDirectory()),
    _environmentVariables(EnvironmentVariables())
{
    std::vector<std::string> arguments = OwnArguments();
    if (!arguments.empty()) {
        _commandLineArguments.assign(arguments.begin() + 1, arguments.end());
    }
    _executablePath = ExecutablePath(arguments.empty() ? std::string() : arguments.front(), _currentDirectory, _environmentVariables);
}

DefaultContext::~DefaultContext() = default;

}
