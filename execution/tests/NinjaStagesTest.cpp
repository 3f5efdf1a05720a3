/*
 * Checks which planned steps FindStages picks as writers that other steps come after, and in what
 * order it groups them. Rows of a table give steps and target dependencies; the fixture plans
 * them, builds the graph and folds the stages into a short text to compare. A second test looks at
 * laterReads of the same result, the inputs of steps after a stage that no step makes.
 */
#include "NinjaStages.h"
#include "PlannedTargetsFixture.h"

#include <libutil/FSUtil.h>

#include <gtest/gtest.h>

using pbxbuild::Tool::Invocation;
using plannedtargets::Step;
using plannedtargets::TargetStep;
using xcexecution::PlannedTarget;

namespace {

class NinjaStagesTest : public plannedtargets::PlannedTargetsTest {
protected:
    /* The stages of `steps`, as the names of their writers' first outputs:
     * "a | b c" for a stage of "a" followed by one of "b" and "c"; "made"
     * for the output of a step that names none. */
    std::string stages(std::vector<TargetStep> const &steps, std::vector<std::vector<size_t>> const &dependencies) const
    {
        std::vector<PlannedTarget> planned = with(steps);
        std::string text;
        for (std::vector<std::string> const &stage : xcexecution::FindStages(planned, Graph(planned, dependencies)).stages) {
            // The bar goes in just when an earlier stage left text, and the names below bring
            // their own leading blank: stages {a} and {b, c} grow as "a", "a |", "a | b", "a | b
            // c".
            text += text.empty() ? "" : " |";
            for (std::string const &path : stage) {
                std::string name = libutil::FSUtil::GetBaseName(path);
                // The prefix is 20 characters long, so the compare covers exactly that part and
                // ignores the rest of the generated name.
                text += (text.empty() ? "" : " ") + (name.compare(0, 20, ".ninja-phony-output-") == 0 ? "made" : name);
            }
        }
        return text;
    }
};

/* A Run Script phase's step at `priority`, making `output` (and no file
 * at all when empty). */
Invocation Script(int priority, std::string const &output, std::vector<std::string> const &inputs = {})
{
    // An empty name has to become an empty list; a list holding one empty string would be a step
    // with an output.
    Invocation invocation = Step(priority, inputs, output.empty() ? std::vector<std::string>() : std::vector<std::string>({ output }));
    invocation.scriptPhase = Invocation::ScriptPhase { "/bin/sh", "Generate" };
    return invocation;
}

}

TEST_F(NinjaStagesTest, WritersThatOtherStepsComeAfter)
{
    size_t const A = 0, B = 1, C = 2, D = 3;
    Invocation compile = Step(2, { "/src/main.c" }, { "/o/main.o" });
    Invocation bare = Script(1, "/o/bare");
    // Still a script with an output, so the missing program is the one thing that keeps it out of
    // the stages in its row.
    bare.executable = ext::nullopt;

    struct Case {
        char const *name;
        std::vector<TargetStep> steps;
        /* The targets each target depends on. */
        std::vector<std::vector<size_t>> dependencies;
        std::string stages;
    };
    // In the chain of three the target dependencies put a before b and b before c, and the compile
    // at priority 2 comes after c at priority 1; without it nothing would follow c, which would
    // then be no stage. D's step is no script phase and counts all the same, unlike A's in the
    // first row.
    Case const cases[] = {
        { "no script", { { A, Step(1, {}, { "/o/a" }) }, { B, compile } }, { {}, { A } }, "" },
        { "a script of a target depended on", { { A, Script(1, "/o/a") }, { B, compile } }, { {}, { A } }, "a" },
        { "a script without outputs", { { A, Script(1, "") }, { B, compile } }, { {}, { A } }, "made" },
        { "an earlier phase of its own target", { { B, Script(1, "/o/b") }, { B, compile } }, {}, "b" },
        { "the same phase", { { B, Script(2, "/o/b") }, { B, compile } }, {}, "" },
        { "a later phase of its own target", { { B, compile }, { B, Script(3, "/o/b") } }, {}, "" },
        { "a target not depending on it", { { A, Script(1, "/o/a") }, { B, compile } }, {}, "" },
        { "through a target without steps", { { A, Script(1, "/o/a") }, { C, compile } }, { {}, { A }, { B } }, "a" },
        { "only targets without steps after it", { { A, Script(1, "/o/a") } }, { {}, { A }, { B } }, "" },
        { "any step of an external build tool's target", { { D, Step(1, {}, {}) }, { B, compile } }, { {}, { D } }, "made" },
        { "a file read from a target not depending on it", { { A, Script(1, "/o/gen.h") }, { B, Step(2, { "/o/gen.h" }, { "/o/x.o" }) } }, {}, "gen.h" },
        { "a chain of three", { { A, Script(1, "/o/a") }, { B, Script(1, "/o/b") }, { C, Script(1, "/o/c") }, { C, compile } },
            { {}, { A }, { B } }, "a | b | c" },
        { "two of one level", { { A, Script(1, "/o/a") }, { B, Script(1, "/o/b") }, { C, compile } }, { {}, {}, { A, B } }, "a b" },
        { "after a step that comes after a writer", { { A, Script(1, "/o/a") }, { B, Step(1, {}, { "/o/x" }) }, { B, Script(2, "/o/b") }, { C, compile } },
            { {}, { A }, { B } }, "a | b" },
        { "a script of the same target after another", { { B, Script(1, "/o/b1") }, { B, Script(2, "/o/b2") }, { B, Step(3, {}, { "/o/x" }) } }, {}, "b1 | b2" },
        { "a step without a program", { { A, bare }, { B, compile } }, { {}, { A } }, "" },
        { "a script reading its own output", { { A, Script(1, "/o/a", { "/o/a" }) } }, {}, "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.stages, stages(c.steps, c.dependencies));
    }
}

/* What steps after a stage read that nothing declares: a dry run, which
 * runs no writer, must not stop at it. */
TEST_F(NinjaStagesTest, ReadsAfterAStageThatNothingDeclares)
{
    size_t const A = 0, B = 1, C = 2;
    // The script at priority 2 comes after the read of early.txt, makes /o/a itself, and has no
    // tie to C, which reads /b/other; so none of these three is expected. /b/man and /b//man are
    // one path, expected once.
    std::vector<TargetStep> steps = {
        { A, Step(1, { "/src/early.txt" }, { "/o/early" }) },
        { A, Script(2, "/o/a") },
        { B, Step(1, { "/b/man", "/o/a", "/src/x.c" }, { "/o/x" }) },
        { B, Step(2, { "/b//man" }, { "/o/y" }) },
        { C, Step(1, { "/b/other" }, { "/o/z" }) },
    };
    std::vector<PlannedTarget> planned = with(steps);
    xcexecution::NinjaStages found = xcexecution::FindStages(planned, Graph(planned, { {}, { A } }));
    EXPECT_EQ(std::vector<std::string>({ "/b/man", "/src/x.c" }), found.laterReads);
}
