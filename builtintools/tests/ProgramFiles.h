#ifndef builtin_tests_ProgramFiles_h
#define builtin_tests_ProgramFiles_h

#include <ext/optional.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <string>
#include <vector>

namespace builtintest {

/// The built program of that name.
std::string Program(std::string const &name);

/// Runs the built program `name` with `arguments`.
testsupport::ProgramResult RunBuiltin(std::string const &name, std::vector<std::string> const &arguments);

/// Runs the built program `name` in an environment of only `variables`
/// ("NAME=value" each).
testsupport::ProgramResult RunBuiltinWithEnvironment(std::string const &name, std::vector<std::string> const &variables, std::vector<std::string> const &arguments);

/// Writes a file (creating its folder), failing the test when it cannot.
void WriteFile(std::string const &path, std::string const &contents);
/// A file's bytes, or empty when it cannot be read.
ext::optional<std::string> ReadFile(std::string const &path);
/// The permission bits of an entry, not following a final link; -1 when absent.
int ModeOf(std::string const &path);

}

#endif
