/*
 * Checks how files written by more than one step of a build are found, worded and reported. Small
 * helpers make steps of each kind, and the fixture attaches them to two real planned targets, A
 * and B of project P. The table test passes such plans through FindMultipleProducers and
 * MultipleProducersMessage; the last test covers ReportMultipleProducers, which writes the
 * messages and returns entries for the failed commands.
 */
#include "MultipleProducers.h"
#include "PlanningTestSupport.h"

#include <gtest/gtest.h>

using pbxbuild::Tool::AuxiliaryFile;
using pbxbuild::Tool::Invocation;
using xcexecution::PlannedTarget;

namespace {

// `rule` serves both as the program's name and as the first word of the log message, as in "Ld
// /b/tool". The expected wording in the table differs by rule: PBXCp and CpHeader are copies,
// CompileC a compile, Ld and Libtool links, and Lex just a "command".
Invocation Step(std::string const &rule, std::vector<std::string> const &inputs, std::vector<std::string> const &outputs)
{
    Invocation invocation;
    invocation.executable = Invocation::Executable::External("/usr/bin/" + rule);
    invocation.inputs = inputs;
    invocation.outputs = outputs;
    invocation.logMessage = rule + (outputs.empty() ? std::string() : " " + outputs.front());
    return invocation;
}

Invocation Copy(std::string const &from, std::string const &to)
{
    return Step("PBXCp", { from }, { to });
}

Invocation MakeFolder(std::string const &folder)
{
    Invocation invocation = Step("MkDir", {}, { folder });
    // Marks a step that makes a folder and writes nothing else. The table expects such steps not
    // to count as producers, so many of them may name the same folder.
    invocation.outputWrite = Invocation::OutputWrite::FolderOnly;
    return invocation;
}

Invocation Touch(std::string const &path)
{
    Invocation invocation = Step("Touch", {}, { path });
    // Marks a step that changes what is already there. The table expects it to count beside a copy
    // to the same path, but it gives no conflict with a step that merely makes the folder.
    invocation.outputWrite = Invocation::OutputWrite::InPlace;
    return invocation;
}

Invocation Script(std::string const &name, std::string const &output)
{
    Invocation invocation = Step("PhaseScriptExecution", {}, { output });
    // The phase's name is what the message shows, as in "script phase 'Generate'"; shell and
    // output are not repeated there.
    invocation.scriptPhase = Invocation::ScriptPhase { "/bin/sh", name };
    return invocation;
}

/* What targets A and B of project P write. */
struct Writes {
    std::vector<Invocation> invocations;
    std::vector<std::string> auxiliaryFiles;

    // `files` may be left out, so most rows give just the steps.
    Writes(std::vector<Invocation> const &steps, std::vector<std::string> const &files = {}) : invocations(steps), auxiliaryFiles(files) {}
};

// Resolves the two targets once per test with empty plans; plan() then copies them and fills in
// the steps, so the rows of a table do not affect one another.
class MultipleProducersTest : public ::testing::Test {
protected:
    plantest::Planning planning;
    /* Holds the project the targets name. */
    ext::optional<pbxbuild::WorkspaceContext> workspaceContext;
    std::vector<PlannedTarget> targets;

    void SetUp() override
    {
        // Must hold before the environment is dereferenced further down; the assertion ends SetUp
        // at once.
        ASSERT_NE(nullptr, planning.buildEnvironment);
        plantest::ProjectSpec spec;
        spec.targets = { plantest::TargetSpec("A"), plantest::TargetSpec("B") };
        planning.addProject("/work/P.xcodeproj", spec);
        workspaceContext = planning.projectContext("/work/P.xcodeproj");
        pbxbuild::Build::Context buildContext = planning.buildContext(*workspaceContext, "Release", {});
        for (char const *name : { "A", "B" }) {
            pbxproj::PBX::Target::shared_ptr target = plantest::FindTarget(*workspaceContext, name);
            ext::optional<pbxbuild::Target::Environment> environment = buildContext.targetEnvironment(*planning.buildEnvironment, target);
            // A target without an environment stops the setup, as the next line dereferences it.
            ASSERT_TRUE(environment);
            // The last braces are an empty plan, to be filled by plan().
            targets.push_back({ target, *environment, {} });
        }
    }

    /* Targets A and B, in this order, as far as `writes` goes. */
    std::vector<PlannedTarget> plan(std::vector<Writes> const &writes) const
    {
        std::vector<PlannedTarget> planned;
        // Stops at the shorter list: one entry in `writes` gives just target A, and entries past
        // the second are dropped, which the table test catches by comparing sizes.
        for (size_t n = 0; n < writes.size() && n < targets.size(); ++n) {
            planned.push_back(targets[n]);
            planned.back().plan.invocations = writes[n].invocations;
            for (std::string const &path : writes[n].auxiliaryFiles) {
                // The contents are empty, since just the path matters for finding who writes a
                // file.
                planned.back().plan.auxiliaryFiles.push_back(AuxiliaryFile::Data(path, {}, false));
            }
        }
        return planned;
    }
};

}

TEST_F(MultipleProducersTest, FindsEveryFileTwoStepsWrite)
{
    std::string const a = "Target 'A' (project 'P') has ";
    std::string const b = "Target 'B' (project 'P') has ";

    // Names the same output as the first copy in its row but has no executable, so it must not
    // count as a second producer.
    Invocation bare = Copy("/src/one/x.txt", "/b/x.txt");
    bare.executable = ext::nullopt;
    Invocation listedTwice = Copy("/src/z.txt", "/b/z.txt");
    // The same file in another spelling: "/b/./z.txt" is "/b/z.txt". One step that lists a file
    // twice is still one producer.
    listedTwice.outputs.push_back("/b/./z.txt");
    // Has two inputs to show that the message names the first, the source, and not the header.
    Invocation compile = Step("CompileC", { "/src/a.c", "/src/prefix.h" }, { "/obj/a.o" });
    Invocation link = Step("Ld", { "/obj/a.o" }, { "/b/tool" });

    struct Case {
        char const *name;
        std::vector<Writes> targets;
        std::vector<std::string> messages;
    };
    // In each row the outer list of steps holds one entry per target, A first, and the messages
    // are complete lines. Producers are numbered in the order of the plan, with auxiliary files
    // ahead of steps: in the row with "/b/tool", the write is 1) and the link 2). Files are listed
    // by their first writer, not by where the conflict shows: "/b/y" precedes "/b/x" because A
    // writes it first, though B repeats "/b/x" first. Paths are compared and shown in their normal
    // form, so "/b/sub/../Release/x.txt" appears as "/b/Release/x.txt".
    Case const cases[] = {
        {
            "two targets copying one name to one folder",
            { { { Copy("/src/one/x.txt", "/b/x.txt") } }, { { Copy("/src/two/x.txt", "/b/x.txt") } } },
            { "error: Multiple commands produce '/b/x.txt': 1) " + a + "copy command from '/src/one/x.txt' to '/b/x.txt'; 2) " +
              b + "copy command from '/src/two/x.txt' to '/b/x.txt'\n" },
        },
        {
            "two phases of one target",
            { { { Copy("/src/one/x.txt", "/b/x.txt"), Step("CpHeader", { "/src/two/x.txt" }, { "/b/x.txt" }) } } },
            { "error: Multiple commands produce '/b/x.txt': 1) " + a + "copy command from '/src/one/x.txt' to '/b/x.txt'; 2) " +
              a + "copy command from '/src/two/x.txt' to '/b/x.txt'\n" },
        },
        {
            "a folder made that a copy also writes",
            { { { MakeFolder("/b/App.app/Contents/Resources"), Copy("/src/Resources", "/b/App.app/Contents/Resources") } },
              { { MakeFolder("/b/App.app/Contents/Resources") } } },
            {},
        },
        {
            "touch of the wrapper after its folder is made",
            { { { MakeFolder("/b/App.app"), Copy("/src/x.txt", "/b/App.app/x.txt"), Touch("/b/App.app") } } },
            {},
        },
        {
            "a copy of its target onto the wrapper it then touches",
            { { { MakeFolder("/b/App.app/Contents/MacOS"), Step("Ld", { "/obj/a.o" }, { "/b/App.app/Contents/MacOS/App" }),
                  Copy("/src/App.app", "/b/App.app"), Touch("/b/App.app") } } },
            { "error: Multiple commands produce '/b/App.app': 1) " + a + "copy command from '/src/App.app' to '/b/App.app'; 2) " +
              a + "command with output '/b/App.app'\n" },
        },
        {
            "touch of a path another target makes",
            { { { Copy("/src/App.app", "/b/App.app") } }, { { Touch("/b/App.app") } } },
            { "error: Multiple commands produce '/b/App.app': 1) " + a + "copy command from '/src/App.app' to '/b/App.app'; 2) " +
              b + "command with output '/b/App.app'\n" },
        },
        {
            "touch before the step of its target that makes the path",
            { { { Touch("/b/App.app"), Copy("/src/App.app", "/b/App.app") } } },
            { "error: Multiple commands produce '/b/App.app': 1) " + a + "command with output '/b/App.app'; 2) " +
              a + "copy command from '/src/App.app' to '/b/App.app'\n" },
        },
        {
            "one file written as a//b and as a/b",
            { { { Copy("/src/one/x.txt", "/b/Release//x.txt") } }, { { Copy("/src/two/x.txt", "/b/sub/../Release/x.txt") } } },
            { "error: Multiple commands produce '/b/Release/x.txt': 1) " + a + "copy command from '/src/one/x.txt' to '/b/Release/x.txt'; 2) " +
              b + "copy command from '/src/two/x.txt' to '/b/Release/x.txt'\n" },
        },
        {
            "an output that is also an auxiliary file",
            { { {}, { "/tmp/A.build/A.hmap" } }, { { link }, { "/b/tool" } } },
            { "error: Multiple commands produce '/b/tool': 1) " + b + "write command with output '/b/tool'; 2) " + b + "link command with output '/b/tool'\n" },
        },
        {
            "an output that is also an auxiliary file of another target",
            { { {}, { "/tmp/A.build/out.txt" } }, { { Step("Lex", { "/src/l.l" }, { "/tmp/A.build/out.txt" }) } } },
            { "error: Multiple commands produce '/tmp/A.build/out.txt': 1) " + a + "write command with output '/tmp/A.build/out.txt'; 2) " +
              b + "command with output '/tmp/A.build/out.txt'\n" },
        },
        {
            "what each kind of step is called",
            { { { compile, link } }, { { Script("Generate", "/obj/a.o"), Step("Libtool", { "/obj/b.o" }, { "/b/tool" }), Step("Lex", { "/src/l.l" }, { "/obj/a.o" }) } } },
            {
                "error: Multiple commands produce '/obj/a.o': 1) " + a + "compile command with input '/src/a.c'; 2) " + b + "script phase 'Generate'; 3) " +
                    b + "command with output '/obj/a.o'\n",
                "error: Multiple commands produce '/b/tool': 1) " + a + "link command with output '/b/tool'; 2) " + b + "link command with output '/b/tool'\n",
            },
        },
        {
            "files in the order first met",
            { { { Copy("/src/y", "/b/y"), Copy("/src/x", "/b/x") } }, { { Copy("/src/x2", "/b/x"), Copy("/src/y2", "/b/y") } } },
            {
                "error: Multiple commands produce '/b/y': 1) " + a + "copy command from '/src/y' to '/b/y'; 2) " + b + "copy command from '/src/y2' to '/b/y'\n",
                "error: Multiple commands produce '/b/x': 1) " + a + "copy command from '/src/x' to '/b/x'; 2) " + b + "copy command from '/src/x2' to '/b/x'\n",
            },
        },
        {
            "a path with a line break stays on one line",
            { { { Copy("/src/x", "/b/new\nline") } }, { { Copy("/src/y", "/b/new\nline") } } },
            { "error: Multiple commands produce '/b/new\\nline': 1) " + a + "copy command from '/src/x' to '/b/new\\nline'; 2) " +
              b + "copy command from '/src/y' to '/b/new\\nline'\n" },
        },
        {
            "no file written twice",
            { { { Copy("/src/one/x.txt", "/b/x.txt"), bare, listedTwice, MakeFolder("/b") } }, { { Copy("/src/two/y.txt", "/b/y.txt"), MakeFolder("/b") } } },
            {},
        },
    };
    for (Case const &row : cases) {
        // Adds the row's name to any failure, as the rows share the same checks.
        SCOPED_TRACE(row.name);
        std::vector<PlannedTarget> planned = plan(row.targets);
        // Guards against a row with more targets than the fixture has, whose surplus steps plan()
        // would drop unnoticed.
        ASSERT_EQ(row.targets.size(), planned.size());
        std::vector<std::string> messages;
        for (xcexecution::MultipleProducers const &found : xcexecution::FindMultipleProducers(planned)) {
            messages.push_back(xcexecution::MultipleProducersMessage(found));
        }
        // Compares the whole list, so a surplus message or a different order fails as well as a
        // wrong text.
        EXPECT_EQ(row.messages, messages);
    }
}

/* Each file is said once on standard error and is one entry of the list of
 * failed commands. */
TEST_F(MultipleProducersTest, ReportsEachFileOnce)
{
    // Target B writes "/b/x" twice, so that file has three producers. They must share one message,
    // and the write of "/b/y" in between must not split them.
    std::vector<PlannedTarget> planned = plan({
        { { Copy("/src/x", "/b/x"), Copy("/src/y", "/b/y") } },
        { { Copy("/src/x2", "/b/x"), Copy("/src/y2", "/b/y"), Copy("/src/x3", "/b/x") } },
    });
    std::vector<Invocation> entries;
    // Stderr returns what was written while the function ran; the entries come out through the
    // captured variable.
    std::string error = plantest::Stderr([&] { entries = xcexecution::ReportMultipleProducers(xcexecution::FindMultipleProducers(planned)); });
    EXPECT_EQ(
        "error: Multiple commands produce '/b/x': 1) Target 'A' (project 'P') has copy command from '/src/x' to '/b/x'; "
        "2) Target 'B' (project 'P') has copy command from '/src/x2' to '/b/x'; 3) Target 'B' (project 'P') has copy command from '/src/x3' to '/b/x'\n"
        "error: Multiple commands produce '/b/y': 1) Target 'A' (project 'P') has copy command from '/src/y' to '/b/y'; "
        "2) Target 'B' (project 'P') has copy command from '/src/y2' to '/b/y'\n",
        error);
    // Two files, so two entries, although five steps took part.
    ASSERT_EQ(2u, entries.size());
    // An entry names just the file; the producers are listed in the message on standard error.
    EXPECT_EQ("Multiple commands produce '/b/x'", entries[0].logMessage);
    EXPECT_EQ("Multiple commands produce '/b/y'", entries[1].logMessage);

    // `entries` still holds the two from before, so finding it empty afterwards shows that the
    // call returned an empty list.
    std::string none = plantest::Stderr([&] { entries = xcexecution::ReportMultipleProducers(xcexecution::FindMultipleProducers(plan({ { { Copy("/src/x", "/b/x") } } }))); });
    EXPECT_EQ("", none);
    EXPECT_TRUE(entries.empty());
}
