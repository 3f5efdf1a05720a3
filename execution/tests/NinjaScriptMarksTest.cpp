#include "NinjaScriptMarks.h"

#include <libutil/MemoryFilesystem.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <sys/stat.h>


TEST(NinjaScriptMarks, RemovesTheRunStampsOfScriptsWithAnOutputMissing)
{
    libutil::MemoryFilesystem filesystem;
    for (char const *path : { "/t/a.mark", "/t/a.mark.run", "/t/b.mark", "/t/b.mark.run" }) {
        filesystem.addFile(path, "");
    }
    filesystem.addFile("/o/a1", "");
    filesystem.addFile("/o/b", "");
    /* a lacks its second output, b has its one, c lacks its output and has
     * not run yet. */
    std::string list = dependency::SerializeScriptMarks({
        { "/t/a.mark", { "/o/a1", "/o/a2" } },
        { "/t/b.mark", { "/o/b" } },
        { "/t/c.mark", { "/o/c" } },
    });
    filesystem.addFile("/t/marks", std::vector<uint8_t>(list.begin(), list.end()));

    EXPECT_TRUE(xcexecution::RemoveRunStampsOfMissingOutputs(&filesystem, "/t/marks"));
    /* The marks stay, holding what the outputs held. */
    EXPECT_TRUE(filesystem.exists("/t/a.mark"));
    EXPECT_FALSE(filesystem.exists("/t/a.mark.run"));
    EXPECT_TRUE(filesystem.exists("/t/b.mark"));
    EXPECT_TRUE(filesystem.exists("/t/b.mark.run"));
    EXPECT_FALSE(filesystem.exists("/t/c.mark.run"));

    /* A build folder written before marks were listed has none. */
    EXPECT_TRUE(xcexecution::RemoveRunStampsOfMissingOutputs(&filesystem, "/t/none"));
}

TEST(NinjaScriptMarks, MakesTheFoldersOfTheOutputs)
{
    testsupport::TemporaryDirectory temporary;
    std::string base = temporary.path() + "/a b";
    std::string command = xcexecution::NinjaScriptFolders({ base + "/x/1.h", base + "/x/2.h", base + "/-y/3.h" });
    EXPECT_EQ(0, testsupport::RunProgram("/bin/sh", { "-c", command }).status) << command;
    struct stat status;
    EXPECT_EQ(0, ::stat((base + "/x").c_str(), &status));
    EXPECT_EQ(0, ::stat((base + "/-y").c_str(), &status));
}
