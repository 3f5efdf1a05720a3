#ifndef imageflags_tests_RunProgram_h
#define imageflags_tests_RunProgram_h

#include <string>
#include <vector>

namespace imageflagstest {

/// What a finished program printed and how it ended.
struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs `program` with `arguments` (argv[1]...), capturing both output
/// streams; status -1 when it could not be started or did not exit normally.
ProgramResult RunProgram(std::string const &program, std::vector<std::string> const &arguments);

/// The path of `name` in a folder of PATH, or empty when it is not there.
std::string FindProgram(std::string const &name);

}

#endif
