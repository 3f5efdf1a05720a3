#ifndef xcexecution_ArgumentLimits_h
#define xcexecution_ArgumentLimits_h

#include <string>
#include <unordered_map>
#include <vector>

namespace xcexecution {

/// What one argument or environment entry may hold at most, its ending
/// zero byte included (128 KiB on Linux).
extern size_t const ArgumentLengthLimit;

/// Whether the system would refuse to start a program with these arguments
/// (the program's path first) and environment, plus the variables of
/// `inherited` that `environment` does not set: one of them longer than
/// `ArgumentLengthLimit`, or all of them together more than the space a
/// new program gets for them.
bool ArgumentListTooLong(
    std::vector<std::string> const &arguments,
    std::unordered_map<std::string, std::string> const &environment,
    std::unordered_map<std::string, std::string> const *inherited = nullptr);

/// The line that says a step could not start for that reason, naming the
/// step by the first line of its log message.
std::string ArgumentListTooLongMessage(std::string const &logMessage);

}

#endif
