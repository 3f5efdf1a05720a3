/*
 * Derives single-variable and PATH lookups from the virtual `environmentVariables()`, so each kind
 * of context shares them and supplies only the map.
 */
#include <process/Context.h>

namespace process {

Context::~Context() = default;

ext::optional<std::string> Context::environmentVariable(std::string const &variable) const
{
    auto const &environment = environmentVariables();
    auto it = environment.find(variable);
    if (it == environment.end()) {
        return ext::nullopt;
    }
    return it->second;
}

std::vector<std::string> Context::executableSearchPaths() const
{
    std::vector<std::string> paths;
    ext::optional<std::string> path = environmentVariable("PATH");
    if (!path) {
        return paths;
    }

    size_t start = 0;
    // With "/bin::/usr/bin" (size 14), `start` goes 0, 5, 6, 15: the empty piece at 5 is skipped,
    // and the last `end` is the size, so `start` passes it and the loop ends.
    while (start <= path->size()) {
        size_t end = path->find(':', start);
        if (end == std::string::npos) {
            end = path->size();
        }
        if (end > start) {
            paths.push_back(path->substr(start, end - start));
        }
        start = end + 1;
    }
    return paths;
}

ext::optional<std::string> Context::adjustedValue(std::string const &value) const
{
    if (value.empty()) {
        return ext::nullopt;
    }
    return value;
}

}
