/*
 * Helpers for tests that run the built programs as child processes and look at the files they
 * leave. Program names become paths under the binary folder, and RunProgram starts them, either
 * directly or through env.
 */
#include "ProgramFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/stat.h>

namespace builtintest {

std::string Program(std::string const &name)
{
    return testsupport::BinDir() + "/" + name;
}

testsupport::ProgramResult RunBuiltin(std::string const &name, std::vector<std::string> const &arguments)
{
    return testsupport::RunProgram(Program(name), arguments);
}

testsupport::ProgramResult RunBuiltinWithEnvironment(std::string const &name, std::vector<std::string> const &variables, std::vector<std::string> const &arguments)
{
    /* env(1) starts the program with nothing but the variables given. */
    std::vector<std::string> envArguments = { "-i" };
    // The variables must precede the program path: env takes leading NAME=value words as
    // assignments and the first other word as the command.
    envArguments.insert(envArguments.end(), variables.begin(), variables.end());
    envArguments.push_back(Program(name));
    envArguments.insert(envArguments.end(), arguments.begin(), arguments.end());
    return testsupport::RunProgram("/usr/bin/env", envArguments);
}

void WriteFile(std::string const &path, std::string const &contents)
{
    // The error is not looked at here; a folder that could not be made shows up when the stream
    // fails to open.
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream << contents;
    // A fatal assertion returns from this helper only, so the calling test goes on.
    ASSERT_TRUE(stream.good()) << path;
}

ext::optional<std::string> ReadFile(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        return ext::nullopt;
    }
    std::ostringstream contents;
    contents << stream.rdbuf();
    // An empty file gives an engaged, empty string, distinct from the nullopt of an unopened one.
    return contents.str();
}

int ModeOf(std::string const &path)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        return -1;
    }
    // Drops the file type bits: 0100644 becomes 0644.
    return static_cast<int>(st.st_mode & 07777);
}

}
