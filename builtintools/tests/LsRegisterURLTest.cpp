/*
 * builtin-lsRegisterURL takes its path as written, relative to the
 * process's own working folder and not to the context's current folder.
 * On Linux the registration stands in: it succeeds when the path exists.
 */

#include "ProgramFiles.h"
#include "ToolRun.h"

#include <builtin/lsRegisterURL/Driver.h>
#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

#include <unistd.h>

#if !defined(__APPLE__)
TEST(LsRegisterURL, RelativePathsFollowTheProcessNotTheContext)
{
    testsupport::TemporaryDirectory temporary;
    ASSERT_FALSE(temporary.path().empty());
    builtintest::WriteFile(temporary.path() + "/Only.app/Contents/Info.plist", "{}");
    char here[4096];
    ASSERT_NE(nullptr, ::getcwd(here, sizeof(here)));
    builtintest::WriteFile(temporary.path() + "/-Dash.app", "");

    libutil::MemoryFilesystem filesystem;
    builtin::lsRegisterURL::Driver driver;
    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "Only.app" }, temporary.path());
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("error: LSRegisterURL failed -43\n", run.err);

    ASSERT_EQ(0, ::chdir(temporary.path().c_str()));
    run = builtintest::RunTool(&driver, &filesystem, { "Only.app" }, "/elsewhere");
    builtintest::ToolRun dash = builtintest::RunTool(&driver, &filesystem, { "-Dash.app" }, "/elsewhere");
    ASSERT_EQ(0, ::chdir(here));
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("", run.err);
    EXPECT_EQ(0, dash.status) << "an argument starting with \"-\" is a path too: " << dash.err;

    run = builtintest::RunTool(&driver, &filesystem, { "" });
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("error: failed to create URL\n", run.err);
}
#endif
