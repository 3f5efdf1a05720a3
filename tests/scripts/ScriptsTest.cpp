/*
 * Each script checks its arguments first: a bad or missing one prints the
 * usage and exits with 2 before any package is looked at or installed and
 * before anything is built.
 */

#include <gtest/gtest.h>

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using testsupport::ProgramResult;

TEST(Scripts, RefuseBadArgumentsBeforeAnyWork)
{
    std::string bash = testsupport::FindProgram("bash");
    ASSERT_FALSE(bash.empty());
    std::string scripts = std::string(ZENDREL_SOURCE_DIR) + "/scripts/";

    /* Stand-ins, found first in PATH, that record being called. */
    testsupport::TemporaryDirectory temporary;
    std::string marker = temporary.path() + "/called";
    for (char const *name : { "apt-get", "dpkg-query", "cmake", "ninja" }) {
        std::string path = temporary.path() + "/" + name;
        std::ofstream(path) << "#!/bin/sh\necho \"$0\" >>'" << marker << "'\nexit 1\n";
        fs::permissions(path, fs::perms::owner_all);
    }
    char const *oldPath = getenv("PATH");
    std::string savedPath = oldPath != nullptr ? oldPath : "/usr/bin:/bin";
    setenv("PATH", (temporary.path() + ":" + savedPath).c_str(), 1);

    struct Case {
        std::vector<std::string> arguments;
        std::string usage;
    };
    Case const cases[] = {
        { { scripts + "setup.sh" }, "usage: scripts/setup.sh example|test\n" },
        { { scripts + "setup.sh", "bogus" }, "usage: scripts/setup.sh example|test\n" },
        { { scripts + "setup.sh", "test", "extra" }, "usage: scripts/setup.sh example|test\n" },
        { { scripts + "example.sh" }, "usage: scripts/example.sh BUILD_DIR" },
        { { scripts + "example.sh", temporary.path() }, "error: '" + temporary.path() + "' is not a configured build folder" },
        { { scripts + "fuzz.sh" }, "usage: scripts/fuzz.sh BUILD_DIR [SECONDS [TARGET...]]\n" },
        { { scripts + "fuzz.sh", temporary.path(), "ten" }, "error: seconds must be a positive whole number, not 'ten'\n" },
        { { scripts + "fuzz.sh", temporary.path(), "1", "nonesuch" }, "error: no fuzz target 'nonesuch' in " },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        ProgramResult result = testsupport::RunProgram(bash, c.arguments);
        EXPECT_EQ(2, result.status);
        EXPECT_EQ("", result.out);
        EXPECT_EQ(0u, result.err.find(c.usage)) << result.err;
    }
    setenv("PATH", savedPath.c_str(), 1);
    EXPECT_FALSE(fs::exists(marker)) << "a script did work before refusing its arguments";
}
