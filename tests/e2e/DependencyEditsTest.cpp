/*
 * A build folder that an earlier build left is built as the project now
 * says after the dependencies between its targets change: a dependency
 * reversed, removed, a script phase moved to another target, a target
 * removed. The tools A and B each compile a header that a script fills
 * in: what Ninja remembers of the earlier compiles (the header, the
 * script's mark) must not stop the build, and the build after it has
 * nothing to do.
 */

#include "ScriptProjectTest.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* What gen.sh NAME does: writes NAME's header, defining VALUE_NAME as
 * the contents of value.txt, when that changed. */
std::string const HeaderScript =
    "set -e\nfolder=\"$BUILT_PRODUCTS_DIR/gen$1\"\nmkdir -p \"$folder\"\n"
    "echo \"#define VALUE_$1 $(cat \"$SRCROOT/value.txt\")\" > \"$folder/$1.h.new\"\n"
    "cmp -s \"$folder/$1.h.new\" \"$folder/$1.h\" || mv \"$folder/$1.h.new\" \"$folder/$1.h\"\n";

/* The phase of that script: it declares the folder it fills, or the
 * header itself. */
e2e::ScriptPhase HeaderPhase(std::string const &name, bool declaresFolder)
{
    std::string output = "$(BUILT_PRODUCTS_DIR)/gen" + name + (declaresFolder ? "" : "/" + name + ".h");
    return { "sh $SRCROOT/gen.sh " + name, { "$(SRCROOT)/value.txt" }, { output } };
}

/* The tool `name`, after `dependencies`, whose main.c prints what it
 * includes of the headers of `reads` (their values, or its name). */
e2e::FixtureTarget Tool(std::string const &name, std::vector<std::string> const &dependencies, std::vector<std::string> const &reads)
{
    std::string paths;
    for (std::string const &read : reads) {
        paths += " \"$(BUILT_PRODUCTS_DIR)/gen" + read + "\"";
    }
    e2e::FixtureTarget tool = e2e::ToolTarget(name, { name + ".c" }, reads.empty() ? std::string() : "HEADER_SEARCH_PATHS = (" + paths + " );");
    tool.dependencies = dependencies;
    return tool;
}

std::string Source(std::vector<std::string> const &reads)
{
    std::string text = "#include <stdio.h>\n";
    std::string values;
    for (std::string const &read : reads) {
        text += "#include \"" + read + ".h\"\n";
        values += " printf(\"%d\\n\", VALUE_" + read + ");";
    }
    return text + "int main(void) {" + values + " return 0; }\n";
}

/* A project: the tools and the headers they read. */
struct Version {
    std::vector<e2e::FixtureTarget> targets;
    std::vector<std::pair<std::string, std::string>> files;
};


struct Edit;

class DependencyEdits : public e2e::ScriptProjectTest {
protected:
    /* Builds the project before each edit, edits it in place (the build
     * folder stays) and builds it again: it builds what the project now
     * says, and the build after that has nothing to do. */
    void expectEachEditBuilt(std::vector<Edit> const &edits);
};

/* One edit of the project. */
struct Edit {
    std::string label;
    Version before;
    Version after;
    /* What each tool prints after the edit. */
    std::vector<std::pair<std::string, std::string>> prints;
};

/* The edits, each tool's header declared by its script as the folder it
 * fills (`folder`) or as the header itself. */
std::vector<Edit> Edits(bool folder)
{
    auto tool = [&](std::string const &name, std::vector<std::string> const &dependencies, std::vector<std::string> const &reads, std::vector<std::string> const &scripts) {
        e2e::FixtureTarget target = Tool(name, dependencies, reads);
        for (std::string const &script : scripts) {
            target.firstScripts.push_back(HeaderPhase(script, folder));
        }
        return target;
    };
    auto p = [](std::vector<std::string> const &dependencies) { return Tool("p", dependencies, {}); };
    auto sources = [](std::vector<std::string> const &a, std::vector<std::string> const &b) {
        return std::vector<std::pair<std::string, std::string>> {
            { "A.c", Source(a) }, { "B.c", Source(b) }, { "p.c", Source({}) }, { "value.txt", "7\n" }, { "gen.sh", HeaderScript } };
    };
    return {
        { "a dependency reversed",
            { { tool("A", {}, {}, { "A" }), tool("B", { "A" }, { "A" }, { "B" }), p({ "B" }) }, sources({}, { "A" }) },
            { { tool("A", { "B" }, { "B" }, { "A" }), tool("B", {}, {}, { "B" }), p({ "A" }) }, sources({ "B" }, {}) },
            { { "A", "7\n" }, { "B", "" } } },
        { "a dependency removed",
            { { tool("A", {}, {}, { "A" }), tool("B", { "A" }, { "A" }, {}), p({ "B" }) }, sources({}, { "A" }) },
            { { tool("A", {}, {}, { "A" }), tool("B", {}, {}, {}), p({ "A", "B" }) }, sources({}, {}) },
            { { "A", "" }, { "B", "" } } },
        { "a script phase moved to another target",
            { { tool("A", {}, {}, { "A" }), tool("B", { "A" }, { "A" }, {}), p({ "B" }) }, sources({}, { "A" }) },
            { { tool("A", {}, {}, {}), tool("B", {}, { "A" }, { "A" }), p({ "A", "B" }) }, sources({}, { "A" }) },
            { { "A", "" }, { "B", "7\n" } } },
        { "a target removed",
            { { tool("A", {}, {}, { "A" }), tool("B", { "A" }, { "A" }, { "B" }), p({ "B" }) }, sources({}, { "A" }) },
            { { tool("B", {}, { "B" }, { "B" }), p({ "B" }) }, sources({}, { "B" }) },
            { { "B", "7\n" } } },
    };
}

}

void DependencyEdits::expectEachEditBuilt(std::vector<Edit> const &edits)
{
    for (Edit const &edit : edits) {
        SCOPED_TRACE(edit.label);
        e2e::FixtureProject before;
        before.targets = edit.before.targets;
        ASSERT_NO_FATAL_FAILURE(write(before, edit.before.files));
        ProgramResult first = build();
        ASSERT_EQ(0, first.status) << Log(first);

        /* The project edited in place: the build folder stays. */
        e2e::FixtureProject after;
        after.targets = edit.after.targets;
        e2e::WriteFixture(folder, "P", after, edit.after.files);
        ProgramResult edited = build();
        ASSERT_EQ(0, edited.status) << Log(edited);
        for (auto const &prints : edit.prints) {
            EXPECT_EQ(prints.second, testsupport::RunProgram(sandbox.product("Debug", prints.first), {}).out) << prints.first << "\n" << Log(edited);
        }

        ProgramResult again = build();
        e2e::ExpectNoWorkUnder(GetParam(), again);
    }
}

TEST_P(DependencyEdits, HeaderBelowADeclaredFolder)
{
    expectEachEditBuilt(Edits(true));
}

TEST_P(DependencyEdits, DeclaredHeader)
{
    expectEachEditBuilt(Edits(false));
}

INSTANTIATE_TEST_SUITE_P(Executors, DependencyEdits, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
