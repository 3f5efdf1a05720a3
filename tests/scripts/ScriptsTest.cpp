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
#include <string>
#include <tuple>
#include <vector>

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
 * up with an error once its limit is spent over all of its apt-get calls.
 * Any other failure of apt-get, a lock it may not take at all among them,
 * ends the set-up at once and shows apt-get's own lines. No pause runs past
 * the limit. Every case runs under a German locale, where the stand-in
 * apt-get answers in German unless asked for the C locale.
 */
TEST(Scripts, SetupWaitsForThePackageManagersLock)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "the set-up installs packages only as root";
    }
    std::string bash = testsupport::FindProgram("bash");
    ASSERT_FALSE(bash.empty());
    std::string setup = std::string(ZENDREL_SOURCE_DIR) + "/scripts/setup.sh";

    std::string const held = "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 2798 (apt-get)\n"
                             "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), is another process using it?\n";
    std::string const heldLists = "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 2798 (apt-get)\n"
                                  "E: Unable to lock directory /var/lib/apt/lists/\n";
    std::string const unavailable = "E: Could not get lock /var/lib/dpkg/lock - open (11: Resource temporarily unavailable)\n"
                                    "E: Unable to lock the administration directory (/var/lib/dpkg/), is another process using it?\n";
    std::string const lockedFor12 = "error: the package manager stayed locked by another process for 12 seconds; run again once it is done\n";
    auto badLimit = [](std::string const &limit) {
        return "error: ZENDREL_LOCK_WAIT_SECONDS must be a positive whole number of seconds, not '" + limit + "'\n";
    };

    /* What apt-get says of a held lock under a German locale. */
    std::string const heldInGerman = "E: Sperre /var/lib/dpkg/lock-frontend konnte nicht erlangt werden. "
                                     "Sie wird von Prozess 4242 (unattended-upgr) gehalten.\n";
    std::string const lockedFor7 = "error: the package manager stayed locked by another process for 7 seconds; run again once it is done\n";

    struct Case {
        char const *name;
        std::string limit;
        /* What apt-get update and install say, and how many of their calls
         * fail so, before they succeed. */
        std::string updateSays;
        int updateFails;
        std::string installSays;
        int installFails;
        std::vector<std::string> calls;
        std::vector<std::string> sleeps; /* the seconds of each pause */
        int status; /* or -1 for any failure */
        std::string error; /* how standard error ends, or empty when the set-up goes on to build */
    };
    Case const cases[] = {
        { "lock freed", "600", heldLists, 2, "", 0, { "update", "update", "update", "install" }, { "5", "5" }, -1, "" },
        { "lock held past the limit", "12", held, 100, "", 0, { "update", "update", "update", "update" }, { "5", "5", "2" }, 1, held + lockedFor12 },
        { "limit not a multiple of the pause", "7", held, 100, "", 0, { "update", "update", "update" }, { "5", "2" }, 1, held + lockedFor7 },
        { "other failure", "600", "E: Unable to locate package clang\n", 1, "", 0, { "update" }, {}, 100,
            "E: Unable to locate package clang\n" },
        { "lock file on a read-only file system", "600",
            "E: Could not open lock file /var/lib/dpkg/lock-frontend - open (30: Read-only file system)\n"
            "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n",
            100, "", 0, { "update" }, {}, 100,
            "E: Could not open lock file /var/lib/dpkg/lock-frontend - open (30: Read-only file system)\n"
            "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n" },
        { "not allowed the frontend lock", "600",
            "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n", 100, "", 0,
            { "update" }, {}, 100, "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n" },
        { "lists folder not lockable", "600", "E: Unable to lock directory /var/lib/apt/lists/\n", 100, "", 0,
            { "update" }, {}, 100, "E: Unable to lock directory /var/lib/apt/lists/\n" },
        { "lock not allowed on install", "600", "", 0,
            "E: Could not get lock /var/lib/dpkg/lock-frontend - open (13: Permission denied)\n"
            "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n",
            100, { "update", "install" }, {}, 100,
            "E: Could not get lock /var/lib/dpkg/lock-frontend - open (13: Permission denied)\n"
            "E: Unable to acquire the dpkg frontend lock (/var/lib/dpkg/lock-frontend), are you root?\n" },
        { "limit beyond the shell's numbers", "99999999999999999999", held, 100, "", 0, {}, {}, 2,
            badLimit("99999999999999999999") },
        { "limit of ten digits", "1000000000", held, 100, "", 0, {}, {}, 2, badLimit("1000000000") },
        { "limit of nothing", "0", held, 100, "", 0, {}, {}, 2, badLimit("0") },
        /* Update spends 10 of the 12 seconds; install may wait the 2 left. */
        { "limit shared by update and install", "12", held, 2, unavailable, 100,
            { "update", "update", "update", "install", "install" }, { "5", "5", "2" }, 1, unavailable + lockedFor12 },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        /* Stand-ins: every package is missing, apt-get fails as the case
         * says (in German, outside the C locale) for its first calls of
         * each kind, sleep records its seconds
         * and returns at once, and cmake records that the set-up went on to
         * build. */
        testsupport::TemporaryDirectory temporary;
        std::string calls = temporary.path() + "/calls";
        std::string sleeps = temporary.path() + "/sleeps";
        auto standIn = [&](char const *name, std::string const &body) {
            std::string path = temporary.path() + "/" + name;
            std::ofstream(path) << "#!/bin/sh\n" << body;
            fs::permissions(path, fs::perms::owner_all);
        };
        auto says = [&](std::string const &name, std::string const &lines) {
            std::string path = temporary.path() + "/" + name;
            std::ofstream(path) << lines;
            return path;
        };
        standIn("dpkg-query", "exit 1\n");
        standIn("sleep", "echo \"$1\" >>'" + sleeps + "'\nexit 0\n");
        standIn("cmake", "echo cmake >>'" + calls + "'\nexit 1\n");
        std::string script = "echo \"$1\" >>'" + calls + "'\n"
                             "n=$(cat '" + temporary.path() + "/count-$1' 2>/dev/null || echo 0)\n"
                             "echo $((n + 1)) >'" + temporary.path() + "/count-$1'\n";
        for (auto const &[command, lines, fails] : { std::make_tuple("update", c.updateSays, c.updateFails),
                 std::make_tuple("install", c.installSays, c.installFails) }) {
            script += std::string("if [ \"$1\" = ") + command + " ] && [ \"$n\" -lt " + std::to_string(fails) + " ]; then\n"
                      "  if [ \"$LC_ALL\" != C ]; then cat '" + says("says-de", heldInGerman) + "' >&2; exit 100; fi\n"
                      "  cat '" + says(std::string("says-") + command, lines) + "' >&2\n"
                      "  exit 100\nfi\n";
        }
        standIn("apt-get", script + "exit 0\n");

        char const *oldPath = getenv("PATH");
        std::string savedPath = oldPath != nullptr ? oldPath : "/usr/bin:/bin";
        setenv("PATH", (temporary.path() + ":" + savedPath).c_str(), 1);
        setenv("ZENDREL_LOCK_WAIT_SECONDS", c.limit.c_str(), 1);
        char const *oldLanguage = getenv("LC_ALL");
        std::string savedLanguage = oldLanguage != nullptr ? oldLanguage : "";
        setenv("LC_ALL", "de_DE.UTF-8", 1);
        ProgramResult result = testsupport::RunProgram(bash, { setup, "example" });
        setenv("PATH", savedPath.c_str(), 1);
        unsetenv("ZENDREL_LOCK_WAIT_SECONDS");
        if (oldLanguage != nullptr) {
            setenv("LC_ALL", savedLanguage.c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }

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
        std::ifstream sleepsIn(sleeps);
        std::vector<std::string> slept;
        for (std::string line; std::getline(sleepsIn, line);) {
            slept.push_back(line);
        }
        EXPECT_EQ(c.sleeps, slept);
        std::string notice = "waiting for the package manager: another process holds its lock (up to " + c.limit + " seconds)\n";
        size_t first = result.out.find(notice);
        EXPECT_EQ(!c.sleeps.empty(), first != std::string::npos) << result.out;
        EXPECT_EQ(std::string::npos, first == std::string::npos ? first : result.out.find(notice, first + 1)) << "said more than once";
        if (c.status >= 0) {
            EXPECT_EQ(c.status, result.status) << result.err;
        } else {
            EXPECT_NE(0, result.status);
        }
        if (c.error.empty()) {
            EXPECT_TRUE(built) << "the set-up stopped after the lock was freed: " << result.err;
        } else {
            EXPECT_FALSE(built);
            size_t tail = result.err.size() >= c.error.size() ? result.err.size() - c.error.size() : 0;
            EXPECT_EQ(c.error, result.err.substr(tail)) << result.err;
        }
    }
}
