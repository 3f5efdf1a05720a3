#ifndef xcexecution_ArgumentLimits_h
#define xcexecution_ArgumentLimits_h

#include <string>
#include <unordered_map>
#include <vector>

namespace xcexecution {

/// Whether the system would refuse to start a program with these arguments
/// (the program's path first) and environment: one of them longer than a
/// single argument may be (128 KiB on Linux), or all of them together more
/// than the space a new program gets for them.
bool ArgumentListTooLong(std::vector<std::string> const &arguments, std::unordered_map<std::string, std::string> const &environment);

/// The line that says a step could not start for that reason, naming the
/// step by the first line of its log message.
std::string ArgumentListTooLongMessage(std::string const &logMessage);

}

#endif
