/*
 * A project's own build rule naming the C compiler, with each executor:
 * under each name Xcode saves for it, by a file pattern or by file type,
 * the rule compiles the files it matches into a program that runs, and a
 * second Ninja build has nothing to do. A file of a type the compiler has
 * no language for is compiled in the language GCC_INPUT_FILETYPE names,
 * and without it the target fails naming the rule and the file.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* The names Xcode saves for the compiler in a rule, as in a target name. */
struct Compiler {
    char const *name;
    char const *identifier;
};
Compiler const Compilers[] = {
    { "clang", "com.apple.compilers.llvm.clang.1_0" },
    { "clangcompiler", "com.apple.compilers.llvm.clang.1_0.compiler" },
    { "gcc", "com.apple.compilers.gcc" },
};

/* The ways a rule picks its files: the keys of the rule that say so and
 * the source beside main.c that it compiles. */
struct Form {
    char const *name;
    char const *match;
    char const *source;
};
Form const Forms[] = {
    { "dist", "filePatterns = \"*.dist\"; fileType = pattern.proxy;", "value.c.dist" },
    { "c", "filePatterns = \"*.c\"; fileType = pattern.proxy;", "value.c" },
    { "any", "filePatterns = \"*\"; fileType = pattern.proxy;", "value.c" },
    { "type", "fileType = sourcecode.c.c;", "value.c" },
};

/* A rule as Xcode writes it: the comment it leaves in the script stays. */
std::string Rule(std::string const &identifier, std::string const &match)
{
    return "compilerSpec = " + identifier + "; " + match + " inputFiles = ( ); isEditable = 1; outputFiles = ( ); "
        "script = \"# Type a script or drag a script file from your workspace to insert its path.\\n\";";
}

e2e::FixtureTarget Tool(std::string const &name, std::vector<std::string> const &sources, std::string const &rule, std::string const &settings = std::string())
{
    e2e::FixtureTarget target = e2e::ToolTarget(name, sources, settings);
    target.buildRules = { rule };
    return target;
}

e2e::FixtureProject RulesProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx;";
    for (Compiler const &compiler : Compilers) {
        for (Form const &form : Forms) {
            e2e::FixtureTarget target = Tool(std::string(form.name) + "_" + compiler.name, { "main.c", form.source }, Rule(compiler.identifier, form.match));
            /* What a project says of a C source whose name Xcode does not know. */
            target.explicitFileTypes = { { "value.c.dist", "sourcecode.c.c" } };
            project.targets.push_back(target);
        }
    }
    /* fish's pcre2: Xcode types a .dist file as text. */
    std::string const gccDist = Rule("com.apple.compilers.gcc", "filePatterns = \"*.dist\"; fileType = pattern.proxy;");
    e2e::FixtureTarget chartables = Tool("chartables", { "main.c", "tables.c.dist" }, gccDist, "GCC_INPUT_FILETYPE = sourcecode.c.c;");
    chartables.lastKnownFileTypes = { { "tables.c.dist", "text" } };
    project.targets.push_back(chartables);
    e2e::FixtureTarget untyped = Tool("untyped", { "main.c", "tables.c.dist" }, gccDist);
    untyped.lastKnownFileTypes = chartables.lastKnownFileTypes;
    project.targets.push_back(untyped);
    return project;
}

std::vector<std::pair<std::string, std::string>> const RulesSources = {
    { "main.c", "#include <stdio.h>\nint value(void);\nint main(void) { printf(\"value %d\\n\", value()); return 0; }\n" },
    { "value.c", "int value(void) { return 42; }\n" },
    { "value.c.dist", "int value(void) { return 43; }\n" },
    { "tables.c.dist", "static const unsigned char tables[] = { 1, 2, 3 };\nint value(void) { return tables[0] + tables[1] + tables[2]; }\n" },
};

class RuleCompilers : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::WriteFixture(sandbox.root() + "/Rules", "Rules", RulesProject(), RulesSources);
    }

    ProgramResult build(std::string const &target) const
    {
        return sandbox.zendrel({ "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Rules");
    }
};

}

TEST_P(RuleCompilers, RuleNamingTheCompilerCompilesWhatItMatches)
{
    for (Compiler const &compiler : Compilers) {
        for (Form const &form : Forms) {
            std::string target = std::string(form.name) + "_" + compiler.name;
            SCOPED_TRACE(target);
            ProgramResult run = e2e::BuildAndRunFixture(sandbox, "Rules", target, GetParam());
            EXPECT_EQ(0, run.status) << run.err;
            EXPECT_EQ(std::string(form.source) == "value.c" ? "value 42\n" : "value 43\n", run.out);
            if (GetParam() == "ninja") {
                ProgramResult again = build(target);
                EXPECT_EQ(0, again.status) << Log(again);
                EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
            }
        }
    }
}

TEST_P(RuleCompilers, TextFileCompiledInTheLanguageCompileSourcesAsNames)
{
    ProgramResult run = e2e::BuildAndRunFixture(sandbox, "Rules", "chartables", GetParam());
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("value 6\n", run.out);
}

TEST_P(RuleCompilers, FileWithoutALanguageFailsNamingTheRuleAndTheFile)
{
    ProgramResult result = build("untyped");
    EXPECT_NE(0, result.status) << Log(result);
    EXPECT_EQ(std::string::npos, result.out.find("BUILD SUCCEEDED")) << Log(result);
    std::vector<std::string> errors = e2e::ErrorLines(result.err);
    ASSERT_FALSE(errors.empty()) << Log(result);
    EXPECT_EQ("error: the build rule for *.dist files (com.apple.compilers.gcc) cannot compile " + sandbox.root() +
            "/Rules/tables.c.dist: Clang Compiler (Linux) has no language for files of type text",
        errors.front())
        << Log(result);
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "untyped"));
}

INSTANTIATE_TEST_SUITE_P(Executors, RuleCompilers, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
