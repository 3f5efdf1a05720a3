/*
 * Owns a program's path, folder, arguments and environment as plain fields that a caller can edit
 * in place before passing the object on as a `Context`. The inherited PATH and variable lookups
 * read the same fields through the virtual getters, so an edit shows in the next lookup.
 */
#ifndef process_MemoryContext_h
#define process_MemoryContext_h

#include <process/Context.h>

namespace process {

/// A context made of plain values: for launching other programs and for tests.
class MemoryContext : public Context {
private:
    std::string _executablePath;
    std::string _currentDirectory;
    std::vector<std::string> _commandLineArguments;
    std::unordered_map<std::string, std::string> _environmentVariables;

public:
    MemoryContext(
        std::string const &executablePath,
        std::string const &currentDirectory,
        std::vector<std::string> const &commandLineArguments,
        std::unordered_map<std::string, std::string> const &environmentVariables);
    /// A copy of another context.
    explicit MemoryContext(Context const *context);
    ~MemoryContext() override;

public:
    std::string const &executablePath() const override { return _executablePath; }
    // Overload resolution picks this one on a non-const `MemoryContext`; through a `Context` only
    // the read-only getter is reachable. The reference is to the field itself and must not outlive
    // the object.
    std::string &executablePath() { return _executablePath; }
    std::string const &currentDirectory() const override { return _currentDirectory; }
    std::string &currentDirectory() { return _currentDirectory; }
    std::vector<std::string> const &commandLineArguments() const override { return _commandLineArguments; }
    std::vector<std::string> &commandLineArguments() { return _commandLineArguments; }
    std::unordered_map<std::string, std::string> const &environmentVariables() const override { return _environmentVariables; }
    std::unordered_map<std::string, std::string> &environmentVariables() { return _environmentVariables; }
};

}

#endif
