/*
 * Keeps a context as values held in memory, given one by one or read from another context through
 * its accessors, without asking the system.
 */
#include <process/MemoryContext.h>

namespace process {

MemoryContext::MemoryContext(
    std::string const &executablePath,
    std::string const &currentDirectory,
    std::vector<std::string> const &commandLineArguments,
    std::unordered_map<std::string, std::string> const &environmentVariables) :
    _executablePath(executablePath),
    _currentDirectory(currentDirectory),
    _commandLineArguments(commandLineArguments),
    _environmentVariables(environmentVariables)
{
}

// The other context is read right here, so the pointer must not be null.
MemoryContext::MemoryContext(Context const *context) :
    _executablePath(context->executablePath()),
    _currentDirectory(context->currentDirectory()),
    _commandLineArguments(context->commandLineArguments()),
    _environmentVariables(context->environmentVariables())
{
}

MemoryContext::~MemoryContext() = default;

}
