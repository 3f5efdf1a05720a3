/*
 * Runs a driver against an in-memory process context while standard output and error are captured,
 * and returns its status with both texts.
 */
#include "ToolRun.h"

#include <process/MemoryContext.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace builtintest {

ToolRun RunTool(
    builtin::Driver *driver,
    libutil::Filesystem *filesystem,
    std::vector<std::string> const &arguments,
    std::string const &currentDirectory,
    std::unordered_map<std::string, std::string> const &environment)
{
    process::MemoryContext context("/usr/bin/" + driver->name(), currentDirectory, arguments, environment);
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ToolRun run;
    run.status = driver->run(&context, filesystem);
    // Pushes buffered text out while the streams still lead to the capture, so it counts towards
    // this run.
    fflush(stdout);
    fflush(stderr);
    run.out = testing::internal::GetCapturedStdout();
    run.err = testing::internal::GetCapturedStderr();
    return run;
}

}
