/*
 * Checks how steps that write into a folder are ordered against steps that read or make it. Small
 * plans from tables become planned targets and a dependency graph, go through the functions under
 * test, and come back as text to compare. A writer counts as earlier when its target is one the
 * other step's target depends on, directly or not, or when both share a target and it has the
 * lower priority. Earlier writers' files are listed for the folder's readers; other writers' files
 * are left out of a copy's report, or mark the step whose output they land in.
 */
#include "NinjaFilledFolders.h"
#include "PlannedTargetsFixture.h"

#include <gtest/gtest.h>

#include <unordered_set>

using pbxbuild::Tool::AuxiliaryFile;
using pbxbuild::Tool::Invocation;
using xcexecution::FilledFolder;
using xcexecution::PlannedTarget;
using plannedtargets::Step;
using plannedtargets::TargetStep;

namespace {

// Turns a case's steps and dependency lists into the arguments of the functions under test. In
// `dependencies`, entry n lists the targets that target n depends on, so `{ {}, { A } }` makes B
// depend on A, and an empty list leaves the targets unrelated.
class NinjaFilledFoldersTest : public plannedtargets::PlannedTargetsTest {
protected:
    /* The folders found for `steps`. */
    std::vector<FilledFolder> find(std::vector<TargetStep> const &steps, std::vector<std::vector<size_t>> const &dependencies) const
    {
        std::vector<PlannedTarget> planned = with(steps);
        return xcexecution::FindFilledFolders(planned, Graph(planned, dependencies));
    }

    /* The files left out of the reports of `steps`, by target. */
    std::string late(std::vector<TargetStep> const &steps, std::vector<std::vector<size_t>> const &dependencies) const
    {
        std::vector<PlannedTarget> planned = with(steps);
        // The result is keyed by the address of an invocation inside `planned`, so `planned` has
        // to be a local that outlives the lookups; the address of a copied step would find
        // nothing.
        auto found = xcexecution::FindLateFiles(planned, Graph(planned, dependencies));
        std::string text;
        for (PlannedTarget const &entry : planned) {
            for (Invocation const &invocation : entry.plan.invocations) {
                auto files = found.find(&invocation);
                // A step without an entry adds no line, so an empty text means that no report
                // loses a file.
                if (files != found.end()) {
                    text += entry.target->name() + ":";
                    for (std::string const &file : files->second) {
                        text += " " + file;
                    }
                    text += "\n";
                }
            }
        }
        return text;
    }
};

/* The steps of `planned` in `steps`, as "A/1" (target, priority). */
std::string Names(std::vector<PlannedTarget> const &planned, std::unordered_set<Invocation const *> const &steps)
{
    std::string text;
    for (PlannedTarget const &entry : planned) {
        for (Invocation const &invocation : entry.plan.invocations) {
            if (steps.count(&invocation) != 0) {
                text += (text.empty() ? "" : " ") + entry.target->name() + "/" + std::to_string(invocation.priority);
            }
        }
    }
    return text;
}

// Puts one line per folder and sorts nothing, so comparing its text also fixes the order in which
// folders and files are returned.
std::string Describe(std::vector<FilledFolder> const &folders)
{
    std::string text;
    for (FilledFolder const &folder : folders) {
        text += folder.path + ":";
        for (std::string const &file : folder.files) {
            text += " " + file;
        }
        text += "\n";
    }
    return text;
}

}

TEST_F(NinjaFilledFoldersTest, FoldersReadBelowWhichEarlierStepsMakeFiles)
{
    size_t const A = 0, B = 1, C = 2;
    // The outputs name b.1 before a.1 while the expected texts have a.1 first, so the files must
    // come back sorted.
    Invocation fill = Step(1, { "/src/a.in" }, { "/b/man/man1/b.1", "/b/man/man1/a.1" });
    Invocation copy = Step(1, { "/b/man" }, { "/b/out/man" });
    // The output is the folder itself. The case using this step expects no entry for the folder,
    // although `fill` writes below it too.
    Invocation folderOnly = Step(1, {}, { "/b/man" });
    Invocation bare = fill;
    bare.executable = ext::nullopt;
    Invocation waits = Step(1, {}, { "/b/x" });
    // This reader and the next two name /b/man with a trailing slash, a "." part and a ".." part,
    // each through another kind of input. Together in one case they must give a single entry under
    // the plain path.
    waits.inputDependencies = { "/b/man/" };
    Invocation phony = Step(1, {}, { "/b/y" });
    phony.phonyInputs = { "/b/./man" };
    Invocation orderOnly = Step(1, {}, { "/b/z" });
    orderOnly.orderDependencies = { "/b/tmp/../man" };

    struct Case {
        char const *name;
        std::vector<TargetStep> steps;
        std::vector<std::vector<size_t>> dependencies;
        std::string folders;
    };
    // With `{ {}, { A }, { B } }` C depends on A only through B, and that is enough. /b/manual/a.1
    // and /b/man.1 start with the text "/b/man" but do not lie below it, so a bare prefix test
    // would list them. In the last case c.1 is made in B's phase 1, ahead of B's reader in phase
    // 2, but C depends on A alone and may run before c.1 exists; c.1 is dropped and A's two files
    // stay.
    Case const cases[] = {
        { "a target the reader's depends on fills it", { { A, fill }, { B, copy } }, { {}, { A } }, "/b/man: /b/man/man1/a.1 /b/man/man1/b.1\n" },
        { "through a target between them", { { A, fill }, { C, copy } }, { {}, { A }, { B } }, "/b/man: /b/man/man1/a.1 /b/man/man1/b.1\n" },
        { "a lower phase of the reader's target", { { B, fill }, { B, Step(2, { "/b/man" }, { "/b/out/man" }) } }, {},
          "/b/man: /b/man/man1/a.1 /b/man/man1/b.1\n" },
        { "named in other forms, and read in other ways", { { A, fill }, { B, waits }, { B, phony }, { B, orderOnly } }, { {}, { A } },
          "/b/man: /b/man/man1/a.1 /b/man/man1/b.1\n" },
        /* None of these may wait for the files. */
        { "a target that depends on the reader's fills it", { { A, copy }, { B, fill } }, { {}, { A } }, "" },
        { "a target unrelated to the reader's fills it", { { A, fill }, { B, copy } }, {}, "" },
        { "the same phase as the reader", { { B, fill }, { B, copy } }, {}, "" },
        { "a later phase of the reader's target", { { B, Step(2, { "/src/a.in" }, { "/b/man/man1/a.1" }) }, { B, copy } }, {}, "" },
        { "a step without a program", { { A, bare }, { B, copy } }, { {}, { A } }, "" },
        { "a step makes the folder itself", { { A, fill }, { A, folderOnly }, { B, copy } }, { {}, { A } }, "" },
        { "a sibling sharing the folder's name", { { A, Step(1, {}, { "/b/manual/a.1", "/b/man.1" }) }, { B, copy } }, { {}, { A } }, "" },
        /* Only the files that come before every reader. */
        { "readers in two targets", { { A, fill }, { B, Step(1, {}, { "/b/man/c.1" }) }, { B, Step(2, { "/b/man" }, { "/b/p" }) }, { C, copy } },
          { {}, { A }, { A } }, "/b/man: /b/man/man1/a.1 /b/man/man1/b.1\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.folders, Describe(find(c.steps, c.dependencies)));
    }
}

// Auxiliary files are given no priority here, so the reader's own target supplies b.sh even to a
// step of phase 1, beside a.sh from the target it depends on.
TEST_F(NinjaFilledFoldersTest, AuxiliaryFilesCountForTheirTargetAndThoseDependingOnIt)
{
    std::vector<PlannedTarget> planned = targets;
    planned[0].plan.auxiliaryFiles.push_back(AuxiliaryFile::Data("/b/gen/./a.sh", {}, true));
    planned[1].plan.auxiliaryFiles.push_back(AuxiliaryFile::Data("/b/gen/b.sh", {}, true));
    planned[1].plan.invocations.push_back(Step(1, { "/b/gen" }, { "/b/out/gen" }));
    pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> graph;
    graph.insert(planned[0].target, {});
    graph.insert(planned[1].target, { planned[0].target });
    graph.insert(planned[2].target, {});
    EXPECT_EQ("/b/gen: /b/gen/a.sh /b/gen/b.sh\n", Describe(xcexecution::FindFilledFolders(planned, graph)));
}

/* A copy of a folder leaves out of its report only what steps make there
 * that do not run before it. */
TEST_F(NinjaFilledFoldersTest, LateFilesOfAFolderACopyReports)
{
    size_t const A = 0, B = 1;
    Invocation copy = Step(1, { "/b/man" }, { "/b/out/man" });
    copy.dependencyInfo = { Invocation::DependencyInfo(dependency::DependencyInfoFormat::Directory, "/b/./man") };
    Invocation unreported = Step(1, { "/b/man" }, { "/b/out/man" });
    Invocation fill = Step(1, { "/src/a.in" }, { "/b/man/man1/a.1" });
    // /b/manual lies beside the folder, so b.1 alone may be listed as late.
    Invocation later = Step(2, { "/src/a.in" }, { "/b/man/man1/b.1", "/b/manual" });
    Invocation laterCopy = copy;
    laterCopy.priority = 2;

    struct Case {
        char const *name;
        std::vector<TargetStep> steps;
        std::vector<std::vector<size_t>> dependencies;
        std::string late;
    };
    // Late means not ordered before the copy, which is wider than running after it: the same phase
    // or an unrelated target promises no order, so files made there are late as well.
    Case const cases[] = {
        { "a later phase of its own target", { { A, copy }, { A, later } }, {}, "A: /b/man/man1/b.1\n" },
        { "the same phase", { { A, copy }, { A, fill } }, {}, "A: /b/man/man1/a.1\n" },
        { "a target depending on its own", { { A, copy }, { B, fill } }, { {}, { A } }, "A: /b/man/man1/a.1\n" },
        { "an unrelated target", { { A, copy }, { B, fill } }, {}, "A: /b/man/man1/a.1\n" },
        { "a target its own depends on", { { A, fill }, { B, copy } }, { {}, { A } }, "" },
        { "an earlier phase of its own target", { { A, fill }, { A, laterCopy } }, {}, "" },
        { "a copy without a report", { { A, unreported }, { A, later } }, {}, "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.late, late(c.steps, c.dependencies));
    }
}

/* Ninja reads the report of a step again each build when steps that do not
 * run before it write below its output. */
TEST_F(NinjaFilledFoldersTest, OutputsThatLaterStepsWriteInto)
{
    size_t const A = 0, B = 1;
    // The output has a "." part while the writers use the plain path, so the two match only once
    // the path is normalized.
    Invocation copy = Step(1, { "/src/data" }, { "/b/share/./data" });
    copy.dependencyInfo = { Invocation::DependencyInfo(dependency::DependencyInfoFormat::Directory, "/src/data") };
    Invocation unreported = Step(1, { "/src/data" }, { "/b/share/data" });
    Invocation writes = Step(1, { "/src/later.in" }, { "/b/share/data/sub/later.txt" });
    Invocation laterWrites = writes;
    laterWrites.priority = 2;
    Invocation laterCopy = copy;
    laterCopy.priority = 2;
    Invocation ownInside = copy;
    ownInside.outputs = { "/b/share/data", "/b/share/data/stamp" };
    Invocation bare = laterWrites;
    bare.executable = ext::nullopt;

    struct Case {
        char const *name;
        std::vector<TargetStep> steps;
        std::vector<std::vector<size_t>> dependencies;
        std::string written;
    };
    // "A/1" stands for the copy that is written into, not for the writer, which is B/1 when the
    // writing step belongs to the depending target. /b/share/database shares the text of
    // /b/share/data without lying in it.
    Case const cases[] = {
        { "a later phase of its own target", { { A, copy }, { A, laterWrites } }, {}, "A/1" },
        { "the same phase", { { A, copy }, { A, writes } }, {}, "A/1" },
        { "a target depending on its own", { { A, copy }, { B, writes } }, { {}, { A } }, "A/1" },
        { "an unrelated target", { { A, copy }, { B, writes } }, {}, "A/1" },
        { "a target its own depends on", { { A, writes }, { B, copy } }, { {}, { A } }, "" },
        { "an earlier phase of its own target", { { A, writes }, { A, laterCopy } }, {}, "" },
        { "beside the folder, not in it", { { A, copy }, { A, Step(2, {}, { "/b/share/database", "/b/share/other.txt" }) } }, {}, "" },
        { "a step without a report", { { A, unreported }, { A, laterWrites } }, {}, "" },
        { "a step without a program writes", { { A, copy }, { A, bare } }, {}, "" },
        { "only the step's own outputs", { { A, ownInside } }, {}, "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Kept in a local because the returned set points at its invocations, and `Names` compares
        // those addresses.
        std::vector<PlannedTarget> planned = with(c.steps);
        EXPECT_EQ(c.written, Names(planned, xcexecution::FindOutputsWrittenInto(planned, Graph(planned, c.dependencies))));
    }
}
