/*
 * What a Ninja build that runs in stages prints: a tool after a chain of
 * two script targets, each declaring its output, so Ninja runs three
 * times. It reads as one build: the count of the steps runs on from one
 * Ninja to the next, a Ninja with nothing to do prints nothing, and a
 * build with nothing to do at all says so once. A script that fails
 * stops the build with Ninja's own lines and a failure status.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class StagedNinjaOutput : public ::testing::Test {
protected:
    e2e::Sandbox sandbox;
    std::string folder;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS("ninja");
        folder = sandbox.root() + "/P";
    }

    ProgramResult build() const
    {
        return sandbox.zendrel({ "-target", "p", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", "ninja" }, "../P");
    }
};

/* The aggregate target `name`, whose script copies value.txt into its
 * own output, then runs `then`, after the targets of `dependencies`. */
e2e::FixtureTarget Copier(std::string const &name, std::vector<std::string> const &dependencies, std::string const &then = "true")
{
    e2e::FixtureTarget target;
    target.name = name;
    target.productType = "";
    target.dependencies = dependencies;
    target.script = "cp $SCRIPT_INPUT_FILE_0 $SCRIPT_OUTPUT_FILE_0 && " + then + " # copy for " + name;
    target.scriptInputs = { "$(SRCROOT)/value.txt" };
    target.scriptOutputs = { "$(DERIVED_FILE_DIR)/" + name + ".txt" };
    return target;
}

/* The numbers of the lines of Ninja's progress ("[3/7] ..."): the
 * first of each pair, in order, and whether each total covered it. */
std::vector<int> Counted(std::string const &out, bool *totalsCover)
{
    std::vector<int> counted;
    *totalsCover = true;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        int done = 0;
        int total = 0;
        char close = 0;
        if (line.compare(0, 1, "[") == 0 && std::sscanf(line.c_str(), "[%d/%d%c", &done, &total, &close) == 3 && close == ']') {
            counted.push_back(done);
            *totalsCover = *totalsCover && total >= done;
        }
    }
    return counted;
}

}

TEST_F(StagedNinjaOutput, ReadsAsOneBuild)
{
    e2e::FixtureProject project;
    e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
    tool.dependencies = { "B" };
    project.targets = { Copier("A", {}), Copier("B", { "A" }), tool };
    e2e::WriteFixture(folder, "P", project, { { "value.txt", "1\n" }, { "main.c", "int main(void) { return 0; }\n" } });

    /* The first build counts on through its three Ninjas. */
    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    bool totalsCover = false;
    std::vector<int> counted = Counted(first.out, &totalsCover);
    ASSERT_FALSE(counted.empty()) << Log(first);
    for (size_t n = 0; n < counted.size(); ++n) {
        EXPECT_EQ(static_cast<int>(n + 1), counted[n]) << Log(first);
    }
    EXPECT_TRUE(totalsCover) << Log(first);
    EXPECT_EQ(std::string::npos, first.out.find("no work to do")) << Log(first);

    /* Nothing to do in any of them: said once, and nothing else. */
    ProgramResult idle = build();
    ASSERT_EQ(0, idle.status) << Log(idle);
    EXPECT_EQ("ninja: no work to do.\n", idle.out) << Log(idle);

    /* Only the scripts run: the second follows the first. */
    e2e::WriteNewer(folder + "/value.txt", "2\n", e2e::FilesNamed(sandbox.home(), "B.txt").at(0));
    ProgramResult scripts = build();
    ASSERT_EQ(0, scripts.status) << Log(scripts);
    EXPECT_EQ(std::vector<int>({ 1, 2 }), Counted(scripts.out, &totalsCover)) << Log(scripts);
    EXPECT_EQ(std::string::npos, scripts.out.find("no work to do")) << Log(scripts);
    EXPECT_EQ("2\n", e2e::ReadFile(e2e::FilesNamed(sandbox.home(), "B.txt").at(0))) << Log(scripts);

    /* The second script fails: the build stops there, with Ninja's lines. */
    sandbox.replace("../P/P.xcodeproj/project.pbxproj", "# copy for B", "&& exit 3");
    e2e::WriteNewer(folder + "/value.txt", "3\n", e2e::FilesNamed(sandbox.home(), "B.txt").at(0));
    ProgramResult failed = build();
    EXPECT_EQ(1, failed.status) << Log(failed);
    EXPECT_NE(std::string::npos, failed.out.find("ninja: build stopped: subcommand failed.")) << Log(failed);
    EXPECT_EQ(std::string::npos, failed.out.find("no work to do")) << Log(failed);
}

/* What a script prints passes as it printed it, however much it looks
 * like Ninja's own lines: here as the last a stage's Ninja prints. The
 * build says nothing of its own about work. */
TEST_F(StagedNinjaOutput, PassesWhatAScriptPrints)
{
    e2e::FixtureProject project;
    e2e::FixtureTarget script = Copier("A", {}, "echo '[3/7] my own progress line' && echo 'ninja: no work to do.'");
    e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
    tool.dependencies = { "A" };
    project.targets = { script, tool };
    e2e::WriteFixture(folder, "P", project, { { "value.txt", "1\n" }, { "main.c", "int main(void) { return 0; }\n" } });

    ProgramResult result = build();
    ASSERT_EQ(0, result.status) << Log(result);
    std::string const own = "\n[3/7] my own progress line\nninja: no work to do.\n";
    EXPECT_EQ(1u, e2e::Count(result.out, own)) << Log(result);
    EXPECT_EQ(1u, e2e::Count(result.out, "[3/7] my own progress line")) << Log(result);
    EXPECT_EQ(1u, e2e::Count(result.out, "ninja: no work to do.")) << Log(result);
    /* Every other line is a status line of the build's, counted on. */
    std::string rest = result.out;
    rest.erase(rest.find(own) + 1, own.size() - 1);
    bool totalsCover = false;
    std::vector<int> counted = Counted(rest, &totalsCover);
    EXPECT_EQ(static_cast<size_t>(std::count(rest.begin(), rest.end(), '\n')), counted.size()) << Log(result);
    for (size_t n = 0; n < counted.size(); ++n) {
        EXPECT_EQ(static_cast<int>(n + 1), counted[n]) << Log(result);
    }
}

/* On a terminal, a build in stages shows what a single Ninja shows: one
 * status line, rewritten in place, with what commands print on lines of
 * their own; so does a build without stages. */
TEST_F(StagedNinjaOutput, RewritesOneStatusLineOnATerminal)
{
    for (bool staged : { true, false }) {
        SCOPED_TRACE(staged ? "in stages" : "without stages");
        sandbox.removeDerivedData();
        e2e::FixtureProject project;
        /* The tool's own script, last, is no stage: a stage's Ninja ends
         * on a status line, which the next one rewrites. */
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
        e2e::FixtureTarget script = Copier("p", {}, "echo 'script says hello'");
        tool.script = script.script;
        tool.scriptInputs = script.scriptInputs;
        tool.scriptOutputs = script.scriptOutputs;
        project.targets = { tool };
        if (staged) {
            tool.dependencies = { "A" };
            project.targets = { Copier("A", {}), tool };
        }
        e2e::WriteFixture(folder, "P", project, { { "value.txt", "1\n" }, { "main.c", "int main(void) { return 0; }\n" } });

        bool opened = false;
        ProgramResult result = sandbox.zendrelOnTerminal({ "-target", "p", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", "ninja" }, "../P", 120, &opened);
        if (!opened) {
            GTEST_SKIP() << "no pseudo-terminal can be opened here";
        }
        ASSERT_EQ(0, result.status) << Log(result);
        std::string const &out = result.out;

        /* Every status line is "\r" and the line, then erases the rest of
         * the terminal's line; none is left on a line of its own. */
        size_t statuses = 0;
        for (size_t at = out.find("\x1b[K"); at != std::string::npos; at = out.find("\x1b[K", at + 1)) {
            size_t start = out.rfind('\r', at);
            ASSERT_NE(std::string::npos, start) << Log(result);
            int done = 0;
            int total = 0;
            EXPECT_EQ(2, std::sscanf(out.c_str() + start, "\r[%d/%d] ", &done, &total)) << Log(result);
            EXPECT_EQ(std::string::npos, out.substr(start, at - start).find('\n')) << Log(result);
            ++statuses;
        }
        EXPECT_LE(3u, statuses) << Log(result);
        EXPECT_EQ(std::string::npos, out.find("\x1b[K\n\r")) << Log(result);
        EXPECT_EQ(std::string::npos, out.find("\r\n")) << Log(result);
        EXPECT_EQ(std::string::npos, out.find('\x1d')) << Log(result);
        EXPECT_EQ(1u, e2e::Count(out, "\x1b[K\nscript says hello\n")) << Log(result);
        ASSERT_FALSE(out.empty());
        EXPECT_EQ('\n', out.back()) << Log(result);
    }
}
