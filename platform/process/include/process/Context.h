#ifndef process_Context_h
#define process_Context_h

#include <ext/optional.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace process {

/// What a program runs with: its own path, current folder, arguments and
/// environment. Code that reads its invocation takes a `Context` so tests can
/// hand it a `MemoryContext`.
class Context {
public:
    virtual ~Context();

public:
    /// The absolute path of the program.
    virtual std::string const &executablePath() const = 0;
    virtual std::string const &currentDirectory() const = 0;

public:
    /// The arguments, without the program name.
    virtual std::vector<std::string> const &commandLineArguments() const = 0;
    virtual std::unordered_map<std::string, std::string> const &environmentVariables() const = 0;

public:
    /// One variable, or empty when unset (a variable set to "" is present).
    ext::optional<std::string> environmentVariable(std::string const &variable) const;
    /// The folders of PATH, in order, empty entries dropped; empty when PATH is unset.
    std::vector<std::string> executableSearchPaths() const;
    /// A variable's value adjusted for use as a path: the value unchanged,
    /// or empty when the value is empty.
    ext::optional<std::string> adjustedValue(std::string const &value) const;
};

}

#endif
