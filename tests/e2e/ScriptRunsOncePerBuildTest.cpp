/*
 * How often a Run Script phase runs when a Ninja build runs in stages,
 * each of which starts Ninja again: once per build, with either executor,
 * whatever follows it, and whether or not what it reads changed earlier
 * in the build. The phase appends a line to a log each time it runs: one that declares an output it never writes (a misspelt path, or
 * one written only on some runs), one that declares no outputs, one that
 * asks to run on every build, and one that does both. A script declaring
 * a header it rewrites only when its value changes is followed as before:
 * an edit reaches the product in the same build, and a build in which it
 * changed nothing compiles nothing.
 */

#include "ScriptProjectTest.h"

#include <algorithm>
#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

size_t Lines(std::string const &text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

class ScriptRunsOncePerBuild : public e2e::ScriptProjectTest {
protected:
    /* Three builds, the third after value.txt changed, so that the
     * scripts reading it run in a later Ninja of the build: one line more
     * in log.txt each time. */
    void expectOneRunPerBuild() const
    {
        for (size_t builds = 1; builds <= 3; ++builds) {
            if (builds == 3) {
                e2e::WriteNewer(folder + "/value.txt", "2\n", folder + "/log.txt");
            }
            ProgramResult result = build();
            ASSERT_EQ(0, result.status) << Log(result);
            EXPECT_EQ(builds, Lines(e2e::ReadFile(folder + "/log.txt"))) << "build " << builds << "\n" << Log(result);
        }
    }
};

/* The aggregate target `name`, after the targets of `dependencies`, whose
 * script copies value.txt into the output it declares. */
e2e::FixtureTarget Copier(std::string const &name, std::vector<std::string> const &dependencies)
{
    return e2e::ScriptTarget(name, "cp $SCRIPT_INPUT_FILE_0 $SCRIPT_OUTPUT_FILE_0", { "$(SRCROOT)/value.txt" }, { "$(DERIVED_FILE_DIR)/" + name + ".txt" },
        dependencies);
}

/* The targets C1 ... C`count`, each after the one before it, the first
 * after the targets of `first`. */
std::vector<e2e::FixtureTarget> Chain(size_t count, std::vector<std::string> const &first)
{
    std::vector<e2e::FixtureTarget> chain;
    for (size_t n = 1; n <= count; ++n) {
        chain.push_back(Copier("C" + std::to_string(n), n == 1 ? first : std::vector<std::string> { chain.back().name }));
    }
    return chain;
}

/* The lines of a Ninja build's output that compile: "[2/3] CompileC ...". */
size_t Compiles(std::string const &out)
{
    size_t compiles = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        compiles += line.find("] CompileC ") != std::string::npos ? 1 : 0;
    }
    return compiles;
}

}

TEST_P(ScriptRunsOncePerBuild, CountedScriptRunsOnceInEachBuild)
{
    struct Kind {
        char const *label;
        std::vector<std::string> outputs;
        bool always;
    };
    std::vector<Kind> const kinds = {
        { "declares an output it never writes", { "$(DERIVED_FILE_DIR)/never-written.txt" }, false },
        { "declares no outputs", {}, false },
        { "asks to run on every build", { "$(DERIVED_FILE_DIR)/always.txt" }, true },
        { "asks to run on every build and never writes its output", { "$(DERIVED_FILE_DIR)/never-written.txt" }, true },
    };
    struct Place {
        char const *label;
        /* Script targets before the counted one, and after it. */
        size_t before;
        size_t after;
    };
    std::vector<Place> const places = {
        { "at the end of a chain of 1", 1, 0 },
        { "at the end of a chain of 5", 5, 0 },
        { "at the start of a chain of 5", 0, 5 },
    };

    for (Place const &place : places) {
        for (Kind const &kind : kinds) {
            if (place.after != 0 && &kind != &kinds.front()) {
                continue;
            }
            SCOPED_TRACE(std::string(kind.label) + ", " + place.label);
            std::string script = "echo run >> \"$SRCROOT/log.txt\"\n";
            if (!kind.outputs.empty() && kind.outputs.front().find("always.txt") != std::string::npos) {
                script += "touch \"$SCRIPT_OUTPUT_FILE_0\"\n";
            }
            e2e::FixtureProject project;
            project.targets = Chain(place.before, {});
            e2e::FixtureTarget counted = e2e::ScriptTarget("S", "sh $SRCROOT/count.sh", { "$(SRCROOT)/value.txt" }, kind.outputs,
                project.targets.empty() ? std::vector<std::string>() : std::vector<std::string> { project.targets.back().name });
            counted.scriptAlwaysOutOfDate = kind.always;
            project.targets.push_back(counted);
            std::vector<e2e::FixtureTarget> after = Chain(place.after, { "S" });
            project.targets.insert(project.targets.end(), after.begin(), after.end());
            e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
            tool.dependencies = { project.targets.back().name };
            project.targets.push_back(tool);
            write(project, { { "value.txt", "1\n" }, { "count.sh", script }, { "main.c", "int main(void) { return 0; }\n" } });

            expectOneRunPerBuild();
        }
    }
}

TEST_P(ScriptRunsOncePerBuild, ScriptWithAMissingInputRunsOnceInEachBuild)
{
    /* S declares an input no one makes, and writes the output it declares;
     * a script target after it reads that. */
    for (size_t before : { 1, 3 }) {
        SCOPED_TRACE("after a chain of " + std::to_string(before));
        e2e::FixtureProject project;
        project.targets = Chain(before, {});
        project.targets.push_back(e2e::ScriptTarget("S", "echo run >> $SRCROOT/log.txt && touch $SCRIPT_OUTPUT_FILE_0",
            { "$(SRCROOT)/value.txt", "$(SRCROOT)/missing.txt" }, { "$(BUILT_PRODUCTS_DIR)/s.txt" }, { project.targets.back().name }));
        e2e::FixtureTarget reader = Copier("R", { "S" });
        reader.scriptInputs = { "$(BUILT_PRODUCTS_DIR)/s.txt" };
        project.targets.push_back(reader);
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
        tool.dependencies = { "R" };
        project.targets.push_back(tool);
        write(project, { { "value.txt", "1\n" }, { "main.c", "int main(void) { return 0; }\n" } });

        expectOneRunPerBuild();
    }
}

TEST_P(ScriptRunsOncePerBuild, ScriptWithAMissingInputRunsOnceWhateverItLeaves)
{
    /* The head of a chain of script targets writes a header it does not
     * declare, which p, after the chain, compiles: a build in stages. The
     * counted script, in one of the chain's targets, declares one input
     * that is there and one that nobody makes, and leaves its declared
     * output as it was: it writes it only when its content changed, or
     * never. */
    struct Form {
        char const *label;
        std::string script;
    };
    std::vector<Form> const forms = {
        { "writes its output only when the content changed",
            "echo run >> \"$SRCROOT/log.txt\"\nnew=$(cat \"$SCRIPT_INPUT_FILE_0\")\n"
            "[ \"$(cat \"$SCRIPT_OUTPUT_FILE_0\" 2>/dev/null)\" = \"$new\" ] || echo \"$new\" > \"$SCRIPT_OUTPUT_FILE_0\"\n" },
        { "never writes its output", "echo run >> \"$SRCROOT/log.txt\"\n" },
    };
    struct Place {
        char const *label;
        size_t length;
        size_t counted;
    };
    std::vector<Place> const places = { { "in the head of a chain of 3", 3, 1 }, { "in the sixth of a chain of 10", 10, 6 } };

    for (Place const &place : places) {
        for (Form const &form : forms) {
            if (place.counted != 1 && &form != &forms.front()) {
                continue;
            }
            SCOPED_TRACE(std::string(form.label) + ", " + place.label);
            e2e::FixtureProject project;
            project.targets = Chain(place.length, {});
            e2e::FixtureTarget &head = project.targets.front();
            head.script = "sh $SRCROOT/head.sh";
            head.scriptInputs = {};
            head.scriptOutputs = {};
            project.targets[place.counted - 1].firstScripts = {
                { "sh $SRCROOT/count.sh", { "$(SRCROOT)/value.txt", "$(SRCROOT)/missing.txt" }, { "$(DERIVED_FILE_DIR)/counted.txt" } },
            };
            e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" }, "HEADER_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)/include\";");
            tool.dependencies = { project.targets.back().name };
            project.targets.push_back(tool);
            std::string const main = "#include <stdio.h>\n#include \"head.h\"\nint main(void) { printf(\"%s\\n\", WORD); return 0; }\n";
            write(project, {
                { "value.txt", "1\n" },
                { "count.sh", form.script },
                { "head.h", "#define WORD \"head\"\n" },
                { "head.sh", "mkdir -p \"$BUILT_PRODUCTS_DIR/include\" && cp \"$SRCROOT/head.h\" \"$BUILT_PRODUCTS_DIR/include/head.h\"\n" },
                { "main.c", main },
            });

            for (size_t builds = 1; builds <= 3; ++builds) {
                std::string word = builds == 3 ? "edited" : "head";
                if (builds == 3) {
                    std::string edited = main;
                    edited.replace(edited.find("WORD"), 4, "\"edited\"");
                    e2e::WriteNewer(folder + "/main.c", edited, sandbox.product("Debug", "p"));
                }
                ProgramResult result = build();
                ASSERT_EQ(0, result.status) << Log(result);
                EXPECT_EQ(builds, Lines(e2e::ReadFile(folder + "/log.txt"))) << "build " << builds << "\n" << Log(result);
                EXPECT_EQ(word + "\n", testsupport::RunProgram(sandbox.product("Debug", "p"), {}).out) << Log(result);
            }
        }
    }
}

TEST_P(ScriptRunsOncePerBuild, DeclaredHeaderIsFollowed)
{
    /* G rewrites gen.h only when value.txt gives another value; p, after a
     * chain of script targets, compiles it. */
    for (bool always : { false, true }) {
        SCOPED_TRACE(always ? "asks to run on every build" : "runs when its input changed");
        e2e::FixtureTarget generator = e2e::ScriptTarget("G", "sh $SRCROOT/gen.sh", { "$(SRCROOT)/value.txt" }, { "$(BUILT_PRODUCTS_DIR)/include/gen.h" }, { "C2" });
        generator.scriptAlwaysOutOfDate = always;

        e2e::FixtureProject project;
        project.targets = Chain(2, {});
        project.targets.push_back(generator);
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" }, "HEADER_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)/include\";");
        tool.dependencies = { "G" };
        project.targets.push_back(tool);
        write(project, {
            { "value.txt", "1\n" },
            { "gen.sh",
                "new=\"#define VALUE $(cat \"$SCRIPT_INPUT_FILE_0\")\"\n"
                "mkdir -p \"$(dirname \"$SCRIPT_OUTPUT_FILE_0\")\"\n"
                "[ \"$(cat \"$SCRIPT_OUTPUT_FILE_0\" 2>/dev/null)\" = \"$new\" ] || echo \"$new\" > \"$SCRIPT_OUTPUT_FILE_0\"\n" },
            { "main.c", "#include <stdio.h>\n#include \"gen.h\"\nint main(void) { printf(\"%d\\n\", VALUE); return 0; }\n" },
        });

        ProgramResult first = build();
        ASSERT_EQ(0, first.status) << Log(first);
        EXPECT_EQ("1\n", testsupport::RunProgram(sandbox.product("Debug", "p"), {}).out) << Log(first);

        ProgramResult idle = build();
        ASSERT_EQ(0, idle.status) << Log(idle);
        if (ninja()) {
            EXPECT_EQ(0u, Compiles(idle.out)) << Log(idle);
        }

        e2e::WriteNewer(folder + "/value.txt", "2\n", sandbox.product("Debug", "p"));
        ProgramResult edited = build();
        ASSERT_EQ(0, edited.status) << Log(edited);
        EXPECT_EQ("2\n", testsupport::RunProgram(sandbox.product("Debug", "p"), {}).out) << Log(edited);
        if (ninja()) {
            EXPECT_EQ(1u, Compiles(edited.out)) << Log(edited);
        }

        ProgramResult again = build();
        ASSERT_EQ(0, again.status) << Log(again);
        if (ninja()) {
            EXPECT_EQ(0u, Compiles(again.out)) << Log(again);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, ScriptRunsOncePerBuild, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
