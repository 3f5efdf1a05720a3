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

#include <unistd.h>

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

/*
 * Just after a machine starts, the system's own updates may hold the
 * package manager's lock. The set-up waits for it, says so once, and gives
 * up with an error after its limit; any other failure of apt-get ends the
 * set-up at once.
 */
TEST(Scripts, SetupWaitsForThePackageManagersLock)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "the set-up installs packages only as root";
    }
    std::string bash = testsupport::FindProgram("bash");
    ASSERT_FALSE(bash.empty());
    std::string setup = std::string(ZENDREL_SOURCE_DIR) + "/scripts/setup.sh";

    struct Case {
        char const *name;
        int lockedCalls; /* apt-get calls that find the lock held */
        char const *otherFailure; /* what apt-get says when it fails otherwise */
        char const *limit;
        std::vector<std::string> calls;
        bool waits;
        char const *error;
    };
    Case const cases[] = {
        { "lock freed", 2, nullptr, "600", { "update", "update", "update", "install" }, true, nullptr },
        { "lock held past the limit", 100, nullptr, "12", { "update", "update", "update", "update" }, true,
            "error: the package manager stayed locked by another process for 12 seconds; run again once it is done\n" },
        { "other failure", 0, "E: Unable to locate package clang", "600", { "update" }, false,
            "E: Unable to locate package clang\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        /* Stand-ins: every package is missing, apt-get finds the lock held
         * for its first calls, sleep returns at once, and cmake records that
         * the set-up went on to build. */
        testsupport::TemporaryDirectory temporary;
        std::string calls = temporary.path() + "/calls";
        std::string count = temporary.path() + "/count";
        auto standIn = [&](char const *name, std::string const &body) {
            std::string path = temporary.path() + "/" + name;
            std::ofstream(path) << "#!/bin/sh\n" << body;
            fs::permissions(path, fs::perms::owner_all);
        };
        standIn("dpkg-query", "exit 1\n");
        standIn("sleep", "exit 0\n");
        standIn("cmake", "echo cmake >>'" + calls + "'\nexit 1\n");
        std::string failure = c.otherFailure != nullptr
            ? std::string("echo '") + c.otherFailure + "' >&2\nexit 100\n"
            : "exit 0\n";
        standIn("apt-get",
            "echo \"$1\" >>'" + calls + "'\n"
            "n=$(cat '" + count + "' 2>/dev/null || echo 0)\n"
            "echo $((n + 1)) >'" + count + "'\n"
            "if [ \"$n\" -lt " + std::to_string(c.lockedCalls) + " ]; then\n"
            "  echo 'E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 2798 (apt-get)' >&2\n"
            "  exit 100\nfi\n" + failure);

        char const *oldPath = getenv("PATH");
        std::string savedPath = oldPath != nullptr ? oldPath : "/usr/bin:/bin";
        setenv("PATH", (temporary.path() + ":" + savedPath).c_str(), 1);
        setenv("ZENDREL_LOCK_WAIT_SECONDS", c.limit, 1);
        ProgramResult result = testsupport::RunProgram(bash, { setup, "example" });
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("ZENDREL_LOCK_WAIT_SECONDS");

        std::ifstream in(calls);
        std::vector<std::string> called;
        bool built = false;
        for (std::string line; std::getline(in, line);) {
            if (line == "cmake") {
                built = true;
            } else {
                called.push_back(line);
            }
        }
        EXPECT_EQ(c.calls, called);
        std::string notice = "waiting for the package manager: another process holds its lock (up to " + std::string(c.limit) + " seconds)\n";
        size_t first = result.out.find(notice);
        EXPECT_EQ(c.waits, first != std::string::npos) << result.out;
        EXPECT_EQ(std::string::npos, first == std::string::npos ? first : result.out.find(notice, first + 1)) << "said more than once";
        EXPECT_NE(0, result.status);
        if (c.error == nullptr) {
            EXPECT_TRUE(built) << "the set-up stopped after the lock was freed: " << result.err;
        } else {
            EXPECT_FALSE(built);
            ASSERT_GE(result.err.size(), std::string(c.error).size());
            EXPECT_EQ(c.error, result.err.substr(result.err.size() - std::string(c.error).size())) << result.err;
        }
    }
}
