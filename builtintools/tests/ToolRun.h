#ifndef builtin_tests_ToolRun_h
#define builtin_tests_ToolRun_h

#include <builtin/Driver.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace libutil { class Filesystem; }

namespace builtintest {

/// How one in-process run of a tool ended and what it printed.
struct ToolRun {
    int status = 0;
    std::string out;
    std::string err;
};

/// Runs `driver` in this process with `arguments`, the current folder
/// `currentDirectory` and the environment `environment`, capturing both
/// output streams.
ToolRun RunTool(
    builtin::Driver *driver,
    libutil::Filesystem *filesystem,
    std::vector<std::string> const &arguments,
    std::string const &currentDirectory = "/work",
    std::unordered_map<std::string, std::string> const &environment = {});

}

#endif
