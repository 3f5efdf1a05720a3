/*
 * builtin-copy in process against the in-memory filesystem: paths taken
 * against the context's current folder, and the failures a real disk
 * rarely gives.
 */

#include "ToolRun.h"

#include <builtin/copy/Driver.h>
#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

namespace {

/// A filesystem on which permission changes of files fail.
class ReadOnlyModesFilesystem : public libutil::MemoryFilesystem {
public:
    bool writeFileMode(std::string const &, libutil::Permissions::Operation, libutil::Permissions) override { return false; }
};

}

TEST(CopyTool, RelativePathsAndRepeatedInputs)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/work/in/a", "alpha", libutil::Permissions(0400)));
    builtin::copy::Driver driver;

    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "-V", "in/a", "./in/../in/a", "out" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("verbose: copying /work/in/a -> /work/out\nverbose: copying /work/in/a -> /work/out\n", run.out);
    EXPECT_EQ(ext::optional<std::string>("alpha"), filesystem.contents("/work/out/a"));
    EXPECT_TRUE(filesystem.isWritable("/work/out/a"));
}

TEST(CopyTool, InputsEndingInDotsStayInsideTheOutputFolder)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/work/in/Res/a", "alpha"));
    builtin::copy::Driver driver;

    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "/work/in/Res/.", "/work/out" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ext::optional<std::string>("alpha"), filesystem.contents("/work/out/Res/a"));
    EXPECT_EQ(ext::nullopt, filesystem.contents("/work/out/a"));
}

TEST(CopyTool, PermissionFailureNamesTheCopy)
{
    ReadOnlyModesFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile("/work/a", "alpha"));
    builtin::copy::Driver driver;

    builtintest::ToolRun run = builtintest::RunTool(&driver, &filesystem, { "a", "out" });
    EXPECT_EQ(1, run.status);
    EXPECT_EQ("error: unable to make /work/out/a writable\n", run.err);
}
