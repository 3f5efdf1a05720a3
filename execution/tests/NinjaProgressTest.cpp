#include "NinjaProgress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/* What `progress` shows of the output of each Ninja, fed in pieces of
 * `piece` bytes. */
std::string Shown(xcexecution::NinjaProgress *progress, std::vector<std::string> const &ninjas, size_t piece)
{
    std::string shown;
    for (std::string const &output : ninjas) {
        for (size_t start = 0; start < output.size(); start += piece) {
            std::string part = output.substr(start, piece);
            shown += progress->take(part.data(), part.size());
        }
        shown += progress->finish();
    }
    return shown;
}

}

TEST(NinjaProgress, ReadsAsOneBuild)
{
    struct Case {
        char const *name;
        std::vector<std::string> ninjas;
        std::string shown;
        bool worked;
    };
    Case const cases[] = {
        { "each has work", { "[1/1] PhaseScriptExecution Gen\n", "[1/2] CompileC a.o\nwarning: x\n[2/2] Ld tool\n" },
            "[1/1] PhaseScriptExecution Gen\n[2/3] CompileC a.o\nwarning: x\n[3/3] Ld tool\n", true },
        { "none has work", { "ninja: no work to do.\n", "ninja: no work to do.\n" }, "", false },
        { "only the last has work", { "ninja: no work to do.\n", "[1/1] Ld tool\n" }, "[1/1] Ld tool\n", true },
        { "only the first has work", { "[1/1] PhaseScriptExecution Gen\n", "ninja: no work to do.\n" }, "[1/1] PhaseScriptExecution Gen\n", true },
        { "a stop", { "[1/2] CompileC a.o\nFAILED: a.o\nninja: build stopped: subcommand failed.\n" },
            "[1/2] CompileC a.o\nFAILED: a.o\nninja: build stopped: subcommand failed.\n", true },
        { "lines like progress that are not", { "[1/1] x\n", "[a/1] y\n[1/2]z\n[3] w\n[1/2] ok\n" }, "[1/1] x\n[a/1] y\n[1/2]z\n[3] w\n[2/3] ok\n", true },
        { "a last line without its line feed", { "[1/1] Gen\npartial" , "[1/1] Ld\n" }, "[1/1] Gen\npartial[2/2] Ld\n", true },
    };
    for (Case const &c : cases) {
        for (size_t piece : { size_t(1), size_t(7), size_t(4096) }) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            xcexecution::NinjaProgress progress(true);
            EXPECT_EQ(c.shown, Shown(&progress, c.ninjas, piece));
            EXPECT_EQ(c.worked, progress.worked());
        }
    }
}

/* With the user's own NINJA_STATUS the lines are left as they are. */
TEST(NinjaProgress, LeavesTheUsersOwnProgressAlone)
{
    xcexecution::NinjaProgress progress(false);
    EXPECT_EQ("[1/1] Gen\n[1/1] Ld\n", Shown(&progress, { "[1/1] Gen\n", "ninja: no work to do.\n[1/1] Ld\n" }, 3));
    EXPECT_TRUE(progress.worked());
}
