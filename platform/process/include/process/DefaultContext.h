#ifndef process_DefaultContext_h
#define process_DefaultContext_h

#include <process/Context.h>

namespace process {

/// The running process's own context, read once when created.
class DefaultContext : public Context {
private:
    std::string _executablePath;
    std::string _currentDirectory;
    std::vector<std::string> _commandLineArguments;
    std::unordered_map<std::string, std::string> _environmentVariables;

public:
    /// `argc`/`argv` as `main` received them (argv[0] is dropped from the
    /// arguments). The executable path is argv[0] resolved against the
    /// current folder or found in PATH, links kept, when it leads to this
    /// program; else /proc/self/exe where the system has it.
    DefaultContext(int argc, char **argv);
    /// The running process's own context, its arguments included, read from
    /// /proc/self/cmdline where the system has it (else no arguments), so a
    /// `main` need not pass them on.
    DefaultContext();
    ~DefaultContext() override;

public:
    std::string const &executablePath() const override { return _executablePath; }
    std::string const &currentDirectory() const override { return _currentDirectory; }
    std::vector<std::string> const &commandLineArguments() const override { return _commandLineArguments; }
    std::unordered_map<std::string, std::string> const &environmentVariables() const override { return _environmentVariables; }
};

}

#endif
