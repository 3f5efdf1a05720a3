#include "ArgumentLimits.h"

#include <unistd.h>

#include <algorithm>

namespace xcexecution {

namespace {

/* Linux takes at most 32 pages for one argument or environment entry, and
 * for all of them together (with a pointer each) a quarter of the stack
 * limit, which sysconf reports, but never more than 6 MiB. */
size_t const SingleLimit = size_t(32) * 4096;
size_t const TotalCeiling = size_t(6) << 20;

}

bool ArgumentListTooLong(std::vector<std::string> const &arguments, std::unordered_map<std::string, std::string> const &environment)
{
    long reported = sysconf(_SC_ARG_MAX);
    size_t total = reported > 0 ? std::min(static_cast<size_t>(reported), TotalCeiling) : SingleLimit;

    size_t used = (arguments.size() + environment.size() + 2) * sizeof(char *);
    for (std::string const &argument : arguments) {
        if (argument.size() + 1 > SingleLimit) {
            return true;
        }
        used += argument.size() + 1;
    }
    for (auto const &variable : environment) {
        size_t size = variable.first.size() + 1 + variable.second.size() + 1;
        if (size > SingleLimit) {
            return true;
        }
        used += size;
    }
    return used > total;
}

std::string ArgumentListTooLongMessage(std::string const &logMessage)
{
    return "error: cannot run " + logMessage.substr(0, logMessage.find('\n')) + ": argument list too long\n";
}

}
