#include "ArgumentLimits.h"

#include <unistd.h>

#include <algorithm>

namespace xcexecution {

namespace {

/* Linux takes at most 32 pages for one argument or environment entry, and
 * for all of them together (with a pointer each) a quarter of the stack
 * limit, which sysconf reports, but never more than 6 MiB. */
size_t const TotalCeiling = size_t(6) << 20;

}

size_t const ArgumentLengthLimit = size_t(32) * 4096;

bool ArgumentListTooLong(
    std::vector<std::string> const &arguments,
    std::unordered_map<std::string, std::string> const &environment,
    std::unordered_map<std::string, std::string> const *inherited)
{
    long reported = sysconf(_SC_ARG_MAX);
    size_t total = reported > 0 ? std::min(static_cast<size_t>(reported), TotalCeiling) : ArgumentLengthLimit;

    size_t used = 2 * sizeof(char *);
    auto add = [&](size_t size) {
        used += size + sizeof(char *);
        return size > ArgumentLengthLimit;
    };
    for (std::string const &argument : arguments) {
        if (add(argument.size() + 1)) {
            return true;
        }
    }
    for (auto const &variable : environment) {
        if (add(variable.first.size() + 1 + variable.second.size() + 1)) {
            return true;
        }
    }
    if (inherited != nullptr) {
        for (auto const &variable : *inherited) {
            if (environment.count(variable.first) == 0 && add(variable.first.size() + 1 + variable.second.size() + 1)) {
                return true;
            }
        }
    }
    return used > total;
}

std::string ArgumentListTooLongMessage(std::string const &logMessage)
{
    return "error: cannot run " + logMessage.substr(0, logMessage.find('\n')) + ": argument list too long\n";
}

}
