#ifndef bom_tests_RunProgram_h
#define bom_tests_RunProgram_h

#include <string>
#include <vector>

namespace bomtest {

/// What a finished program printed and how it ended.
struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs `program` with `arguments` (argv[1]...), capturing both output
/// streams; status -1 when it could not be started or did not exit normally.
ProgramResult RunProgram(std::string const &program, std::vector<std::string> const &arguments);

}

#endif
