#include "NinjaProgress.h"

#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <sstream>

#include <string>
#include <unordered_map>
#include <vector>

using xcexecution::NinjaProgress;

namespace {

/* What `progress` shows of the output of each Ninja, fed in pieces of
 * `piece` bytes, and at the end of the build. */
std::string Shown(NinjaProgress *progress, std::vector<std::string> const &ninjas, size_t piece)
{
    std::string shown;
    for (std::string const &output : ninjas) {
        for (size_t start = 0; start < output.size(); start += piece) {
            std::string part = output.substr(start, piece);
            shown += progress->take(part.data(), part.size());
        }
        shown += progress->finish();
    }
    return shown + progress->end();
}

/* A status line as a Ninja given the marker prints it: into a pipe, and
 * on a terminal. */
std::string Piped(std::string const &line)
{
    return NinjaProgress::Marker() + line + "\n";
}

std::string OnTerminal(std::string const &line)
{
    return "\r" + NinjaProgress::Marker() + line + "\x1b[K";
}

struct Case {
    char const *name;
    std::vector<std::string> ninjas;
    std::string shown;
    bool worked;
};

void Check(std::vector<Case> const &cases, ext::optional<std::string> const &userStatus = ext::nullopt)
{
    for (Case const &c : cases) {
        for (size_t piece : { size_t(1), size_t(7), size_t(4096) }) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            NinjaProgress progress(userStatus);
            EXPECT_EQ(c.shown, Shown(&progress, c.ninjas, piece));
            EXPECT_EQ(c.worked, progress.worked());
        }
    }
}

}

TEST(NinjaProgress, ReadsAsOneBuildThroughAPipe)
{
    std::string const noWork = "ninja: no work to do.\n";
    std::string const regenerating = Piped("[1/1] Regenerating Ninja files...");
    Check({
        { "each has work", { Piped("[1/1] PhaseScriptExecution Gen"), Piped("[1/2] CompileC a.o") + "warning: x\n" + Piped("[2/2] Ld tool") },
            "[1/1] PhaseScriptExecution Gen\n[2/3] CompileC a.o\nwarning: x\n[3/3] Ld tool\n", true },
        { "none has work: said once", { noWork, noWork }, noWork, false },
        { "only the last has work", { noWork, Piped("[1/1] Ld tool") }, "[1/1] Ld tool\n", true },
        { "only the first has work", { Piped("[1/1] PhaseScriptExecution Gen"), noWork }, "[1/1] PhaseScriptExecution Gen\n", true },
        { "a stop", { Piped("[1/2] CompileC a.o") + "FAILED: a.o\nclang -c a.c\nninja: build stopped: subcommand failed.\n" },
            "[1/2] CompileC a.o\nFAILED: a.o\nclang -c a.c\nninja: build stopped: subcommand failed.\n", true },
        /* A command's lines pass as they came, however much they look
         * like Ninja's own; so does one that ends a Ninja's output. */
        { "a command's lines like Ninja's", { Piped("[1/1] Gen") + "[3/7] my own progress line\n" + noWork, noWork },
            "[1/1] Gen\n[3/7] my own progress line\n" + noWork, true },
        { "a command's line like no work, then more", { Piped("[1/2] Gen") + noWork + Piped("[2/2] Ld") }, "[1/2] Gen\n" + noWork + "[2/2] Ld\n", true },
        { "bytes like the marker's start", { Piped("[1/1] Gen") + "odd \x1d\x1e bytes\r\n\x1d" }, "[1/1] Gen\nodd \x1d\x1e bytes\r\n\x1d", true },
        { "status lines whose count is not Ninja's", { Piped("[1/1] x"), Piped("[a/1] y") + Piped("[1/2]z") + Piped("[3] w") + Piped("[1/2] ok") },
            "[1/1] x\n[a/1] y\n[1/2]z\n[3] w\n[2/3] ok\n", true },
        { "a last line without its line feed", { Piped("[1/1] Gen") + "partial", Piped("[1/1] Ld") }, "[1/1] Gen\npartial[2/2] Ld\n", true },
        /* Ninja regenerated its files, then had nothing to do: its own
         * line comes after the regeneration's status line. */
        { "regenerated with nothing to do", { regenerating + noWork, noWork }, "[1/1] Regenerating Ninja files...\n" + noWork, false },
        { "regenerated, a command of its own said no work", { regenerating + noWork + noWork }, "[1/1] Regenerating Ninja files...\n" + noWork + noWork, false },
        { "regenerated, then work", { regenerating + Piped("[1/1] Ld") }, "[1/1] Regenerating Ninja files...\n[1/1] Ld\n", true },
    });
}

TEST(NinjaProgress, RewritesOneLineOnATerminal)
{
    std::string const noWork = "ninja: no work to do.\n";
    Check({
        /* Status lines keep their "\r" and "\x1b[K"; a command's output,
         * colours and all, comes on lines of its own. */
        { "one Ninja", { OnTerminal("[0/2] Gen") + OnTerminal("[1/2] Gen") + "\n[3/7] my own progress line\n" + noWork +
                             OnTerminal("[1/2] Cc") + OnTerminal("[2/2] Cc") + "\n\x1b[31mred\x1b[0m\n" },
            "\r[0/2] Gen\x1b[K\r[1/2] Gen\x1b[K\n[3/7] my own progress line\n" + noWork + "\r[1/2] Cc\x1b[K\r[2/2] Cc\x1b[K\n\x1b[31mred\x1b[0m\n", true },
        /* The line feed that ends each Ninja's build goes when the next
         * Ninja rewrites the line, and comes once at the end. */
        { "the next Ninja rewrites the line", { OnTerminal("[0/1] Gen") + OnTerminal("[1/1] Gen") + "\n", OnTerminal("[0/1] Ld") + OnTerminal("[1/1] Ld") + "\n" },
            "\r[0/1] Gen\x1b[K\r[1/1] Gen\x1b[K\r[1/2] Ld\x1b[K\r[2/2] Ld\x1b[K\n", true },
        { "an idle Ninja between", { OnTerminal("[1/1] Gen") + "\n", noWork, OnTerminal("[1/1] Ld") + "\n" }, "\r[1/1] Gen\x1b[K\r[2/2] Ld\x1b[K\n", true },
        { "the next Ninja begins with text", { OnTerminal("[1/1] Gen") + "\n", "ninja: build stopped: interrupted by user.\n" },
            "\r[1/1] Gen\x1b[K\nninja: build stopped: interrupted by user.\n", true },
        { "a failure", { OnTerminal("[0/1] Cc") + "\nFAILED: a.o\nclang -c a.c\n\x1b[1ma.c:1: error\x1b[0m\nninja: build stopped: subcommand failed.\n" },
            "\r[0/1] Cc\x1b[K\nFAILED: a.o\nclang -c a.c\n\x1b[1ma.c:1: error\x1b[0m\nninja: build stopped: subcommand failed.\n", true },
        { "regenerated with nothing to do", { OnTerminal("[1/1] Regenerating Ninja files...") + "\n" + noWork },
            "\r[1/1] Regenerating Ninja files...\x1b[K\n" + noWork, false },
        { "none has work", { noWork, noWork }, noWork, false },
    });
}

/* With the user's own NINJA_STATUS the marker still sets the status lines
 * apart, but their text is left as it is. */
TEST(NinjaProgress, LeavesTheUsersOwnStatusAlone)
{
    std::string const &marker = NinjaProgress::Marker();
    EXPECT_EQ(marker + "[%f/%t] ", NinjaProgress(ext::nullopt).status());
    EXPECT_EQ(marker + "%e: ", NinjaProgress(std::string("%e: ")).status());
    Check({ { "the user's format", { Piped("[1/1] Gen"), Piped("[1/1] Ld") + "[1/1] own\n" }, "[1/1] Gen\n[1/1] Ld\n[1/1] own\n", true } }, std::string("[%f/%t] "));
}

namespace {

/* The variables PATH and NINJA_STATUS, and any of zendrel's own, that a
 * command started under `environment` through a Ninja rule beginning with
 * the restoring text sees. */
std::unordered_map<std::string, std::string> RestoredInShell(std::unordered_map<std::string, std::string> const &environment)
{
    std::string restore = NinjaProgress::RestoreCommand();
    for (size_t at = 0; (at = restore.find("$$", at)) != std::string::npos; ++at) {
        restore.erase(at, 1);
    }
    std::vector<std::string> arguments = { "-i" };
    for (auto const &variable : environment) {
        arguments.push_back(variable.first + "=" + variable.second);
    }
    arguments.insert(arguments.end(), { "/bin/sh", "-c", restore + "env" });
    testsupport::ProgramResult result = testsupport::RunProgram("/usr/bin/env", arguments);
    EXPECT_EQ(0, result.status) << result.err;
    std::unordered_map<std::string, std::string> seen;
    std::istringstream lines(result.out);
    for (std::string line; std::getline(lines, line);) {
        std::string name = line.substr(0, line.find('='));
        if (name == "PATH" || name == "NINJA_STATUS" || name.compare(0, 9, "_ZENDREL_") == 0) {
            seen[name] = line.substr(name.size() + 1);
        }
    }
    return seen;
}

}

/* What the Ninjas run, the build command that regenerates their files
 * among them, gets back the environment the user gave the build. */
TEST(NinjaProgress, GivesBackTheUsersEnvironment)
{
    using Environment = std::unordered_map<std::string, std::string>;
    std::vector<Environment> const users = {
        { { "PATH", "/bin" } },
        { { "PATH", "/bin" }, { "NINJA_STATUS", "%e " } },
        { { "NINJA_STATUS", "" } },
    };
    for (Environment const &user : users) {
        auto status = user.find("NINJA_STATUS");
        NinjaProgress progress(status != user.end() ? ext::optional<std::string>(status->second) : ext::nullopt);
        Environment given = user;
        progress.mark(&given);
        EXPECT_EQ(progress.status(), given["NINJA_STATUS"]);
        /* A command the Ninjas run sees the user's too. */
        EXPECT_EQ(user, RestoredInShell(given));
        NinjaProgress::Unmark(&given);
        EXPECT_EQ(user, given);
        /* An environment no build marked stays as it is. */
        NinjaProgress::Unmark(&given);
        EXPECT_EQ(user, given);
        EXPECT_EQ(user, RestoredInShell(given));
    }
}

/* Ninja cuts its status lines to its terminal's width: it is given room
 * for the marker, less what the count may gain. */
TEST(NinjaProgress, WidthOfTheTerminal)
{
    NinjaProgress progress(ext::nullopt);
    size_t const marker = NinjaProgress::Marker().size();
    EXPECT_EQ(120 + marker, progress.columns(120));
    EXPECT_EQ(0, progress.columns(0));
    std::string first = Piped("[12/12] Gen");
    progress.take(first.data(), first.size());
    progress.finish();
    EXPECT_EQ(120 + marker - 4, progress.columns(120));
    EXPECT_EQ(1, progress.columns(1));

    NinjaProgress own(std::string("%e "));
    own.take(first.data(), first.size());
    own.finish();
    EXPECT_EQ(120 + marker, own.columns(120));
}
