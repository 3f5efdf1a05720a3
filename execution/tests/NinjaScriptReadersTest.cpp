#include "NinjaScriptReaders.h"
#include "PlannedTargetsFixture.h"

#include <gtest/gtest.h>
#include <libutil/MemoryFilesystem.h>

#include <map>

using pbxbuild::Tool::Invocation;
using xcexecution::PlannedTarget;
using plannedtargets::Step;
using plannedtargets::TargetStep;

namespace {

/* What each step of `planned` follows of the marks, as lines
 * "A/2 waits: M1 / reports: M1 M2", the marks named by their script's
 * place; steps that follow none are left out. */
std::string Describe(std::vector<PlannedTarget> const &planned, xcexecution::ScriptMarkReaders const &readers)
{
    std::map<std::string, std::string> names;
    for (PlannedTarget const &entry : planned) {
        for (Invocation const &invocation : entry.plan.invocations) {
            auto mark = readers.marks.find(&invocation);
            if (mark != readers.marks.end()) {
                names[mark->second.mark] = entry.target->name() + std::to_string(invocation.priority);
            }
        }
    }
    std::string text;
    for (PlannedTarget const &entry : planned) {
        for (Invocation const &invocation : entry.plan.invocations) {
            std::string line;
            auto inputs = readers.inputs.find(&invocation);
            if (inputs != readers.inputs.end()) {
                line += " waits:";
                for (std::string const &mark : inputs->second) {
                    line += " " + names[mark];
                }
            }
            auto reports = readers.reports.find(&invocation);
            if (reports != readers.reports.end()) {
                line += " reports:";
                for (dependency::ScriptMark const &mark : reports->second) {
                    line += " " + names[mark.mark];
                }
            }
            if (!line.empty()) {
                text += entry.target->name() + "/" + std::to_string(invocation.priority) + line + "\n";
            }
        }
    }
    return text;
}

class NinjaScriptReadersTest : public plannedtargets::PlannedTargetsTest {
protected:
    libutil::MemoryFilesystem filesystem;
};

Invocation Reported(int priority, std::vector<std::string> const &inputs)
{
    Invocation invocation = Step(priority, inputs, { "/b/obj/" + std::to_string(priority) + ".o" });
    invocation.dependencyInfo.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Makefile, "/b/obj/x.d"));
    return invocation;
}

}

/* A step follows the marks of the scripts that run before it: those of a
 * target it depends on, directly or not, and earlier phases of its own;
 * never one that runs after it, which would wait for it. */
TEST_F(NinjaScriptReadersTest, StepsFollowTheMarksOfEarlierScriptsTheyRead)
{
    size_t const A = 0, B = 1, C = 2, D = 3;
    std::vector<PlannedTarget> planned = with({
        { A, Step(1, { "/src/sel.txt" }, { "/b/inc/v.h", "/b/gen" }) },
        /* Reads a file below the folder the script declares. */
        { A, Step(2, { "/b/gen/x.txt" }, { "/b/copy/x.txt" }) },
        { A, Step(3, { "/b/gen" }, { "/b/late.h" }) },
        /* A compile of a later target, whose report names what it read. */
        { B, Reported(1, { "/src/main.c" }) },
        /* A copy of the folder that holds an output. */
        { B, Step(2, { "/b" }, { "/b/out/all" }) },
        /* C does not depend on A: it reads the header at its own time. */
        { C, Step(1, { "/b/inc/v.h" }, { "/b/c.o" }) },
        /* D depends on B only, and so on A. */
        { D, Step(1, { "/b/late.h", "/b/other.h" }, { "/b/d.o" }) },
    });
    std::unordered_set<Invocation const *> scripts = { &planned[A].plan.invocations[0], &planned[A].plan.invocations[2] };
    xcexecution::ScriptMarkReaders readers = xcexecution::FindScriptMarkReaders(&filesystem, planned, Graph(planned, { {}, { A }, {}, { B } }), scripts);

    EXPECT_EQ(2u, readers.marks.size());
    EXPECT_EQ((std::vector<std::string>{ "/b/inc/v.h", "/b/gen" }), readers.marks.at(&planned[A].plan.invocations[0]).outputs);
    EXPECT_EQ(
        "A/2 waits: A1\n"
        "A/3 waits: A1\n"
        "B/1 reports: A1 A3\n"
        "B/2 waits: A1 A3\n"
        "D/1 waits: A3\n",
        Describe(planned, readers));
}

/* A step that names an output, a file below one or a folder holding one
 * by a path leading there through symbolic links reads it as by its own
 * path, whether or not the script made the output yet. */
TEST_F(NinjaScriptReadersTest, StepsReadOutputsThroughLinks)
{
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/linkinc", "/b/inc"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/gen.h", "../b/gen.h"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/up", "/b"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/products", "/b"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/elsewhere", "/c"));
    ASSERT_TRUE(filesystem.addFile("/src/own.h", "x"));

    size_t const A = 0, B = 1;
    std::vector<PlannedTarget> planned = with({
        { A, Step(1, { "/src/sel.txt" }, { "/b/inc", "/b/gen.h" }) },
        { A, Step(2, { "/products/data.in" }, { "/products/data.txt" }) },
        { B, Step(1, { "/src/linkinc/v.h" }, { "/b/1.o" }) },
        { B, Step(2, { "/src/gen.h" }, { "/b/2.o" }) },
        { B, Step(3, { "/src/up" }, { "/out/copy" }) },
        { B, Step(4, { "/b/data.txt" }, { "/b/4.o" }) },
        { B, Step(5, { "/src/elsewhere/gen.h", "/src/own.h" }, { "/b/5.o" }) },
    });
    std::unordered_set<Invocation const *> scripts = { &planned[A].plan.invocations[0], &planned[A].plan.invocations[1] };
    xcexecution::ScriptMarkReaders readers = xcexecution::FindScriptMarkReaders(&filesystem, planned, Graph(planned, { {}, { A } }), scripts);
    EXPECT_EQ(
        "B/1 waits: A1\n"
        "B/2 waits: A1\n"
        "B/3 waits: A1 A2\n"
        "B/4 waits: A2\n",
        Describe(planned, readers));
}

TEST_F(NinjaScriptReadersTest, NoScriptsNoMarks)
{
    std::vector<PlannedTarget> planned = with({ { 0, Reported(1, { "/src/main.c" }) } });
    xcexecution::ScriptMarkReaders readers = xcexecution::FindScriptMarkReaders(&filesystem, planned, Graph(planned, { {}, {}, {}, {} }), {});
    EXPECT_TRUE(readers.marks.empty());
    EXPECT_TRUE(readers.inputs.empty());
    EXPECT_TRUE(readers.reports.empty());
}
