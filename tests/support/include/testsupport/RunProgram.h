#ifndef testsupport_RunProgram_h
#define testsupport_RunProgram_h

#include <string>
#include <vector>

namespace testsupport {

/// What a finished program printed and how it ended.
struct ProgramResult {
    int status = -1;
    std::string out;
    std::string err;
};

/// Runs the program at the path `program` with `arguments` as argv[1]...,
/// directly and never through a shell, with standard input from /dev/null
/// and both output streams captured. `status` is the exit status, or -1
/// when the program could not be started or did not exit normally.
ProgramResult RunProgram(std::string const &program, std::vector<std::string> const &arguments);

/// The path of `name` in a folder of PATH, or empty when it is not there.
std::string FindProgram(std::string const &name);

}

#endif
