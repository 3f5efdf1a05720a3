#include "StartFailure.h"

#include <libutil/Filesystem.h>

#include <cstdint>
#include <vector>

namespace xcexecution {

namespace {

/* The interpreter a "#!" line names; empty when the file has none. */
std::string Interpreter(libutil::Filesystem const *filesystem, std::string const &path)
{
    /* The line's start is enough; a file shorter than that is read whole. */
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, path, 0, 256) && !filesystem->read(&contents, path)) {
        return std::string();
    }
    if (contents.size() < 3 || contents[0] != '#' || contents[1] != '!') {
        return std::string();
    }
    size_t start = 2;
    while (start < contents.size() && (contents[start] == ' ' || contents[start] == '\t')) {
        ++start;
    }
    size_t end = start;
    while (end < contents.size() && contents[end] != ' ' && contents[end] != '\t' && contents[end] != '\n' && contents[end] != '\r') {
        ++end;
    }
    return std::string(contents.begin() + start, contents.begin() + end);
}

}

std::string StartFailureMessage(libutil::Filesystem const *filesystem, std::string const &path, std::string const &reason)
{
    std::string line = "error: unable to start " + path + ": ";
    std::string interpreter = Interpreter(filesystem, path);
    if (!interpreter.empty() && !filesystem->isExecutable(interpreter)) {
        return line + "its interpreter " + interpreter + " cannot be started: " + reason + "\n";
    }
    return line + reason + "\n";
}

}
