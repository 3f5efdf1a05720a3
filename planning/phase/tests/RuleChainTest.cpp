/*
 * What build rules make goes back through the target's build rules in the
 * sources phase: made C sources are compiled for every architecture and
 * linked, made headers are waited for, rules lead into one another, and a
 * rule whose output leads back to a rule stops at a bound with an error.
 */

#include "PhaseTestSupport.h"

#include <pbxbuild/Phase/Context.h>

#include <gtest/gtest.h>

#include <algorithm>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Plan;
using phasetest::Project;
using phasetest::Target;

namespace {

// "%s" stands for the project name, which is part of the intermediate folder. It is filled in by
// In, not by a printf function.
std::string const Derived = "/obj/%s.build/Debug/Tool.build/DerivedSources/";
std::string const Objects = "/obj/%s.build/Debug/Tool.build/Objects-normal/";

std::string In(std::string const &folder, std::string const &name)
{
    std::string path = folder;
    // Replaces the first "%s", two characters long: "Made" turns Derived into
    // /obj/Made.build/Debug/Tool.build/DerivedSources/. The folder has to contain the mark, or
    // find returns npos and replace throws std::out_of_range.
    path.replace(path.find("%s"), 2, name);
    return path;
}

/* A script rule for files matching `pattern` that writes `outputs`. */
std::string ScriptRule(std::string const &identifier, std::string const &pattern, std::vector<std::string> const &outputs)
{
    std::string list;
    for (std::string const &output : outputs) {
        // The quotes are needed because the outputs contain characters such as "$" and "(", which
        // a bare string in a project file cannot hold. The comma after the last item is accepted
        // by that format.
        list += "\"" + output + "\", ";
    }
    // The text has to start with the identifier and a space, because PlanRules cuts the identifier
    // out at the first space.
    return identifier + " = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.proxy.script; fileType = pattern.proxy; "
        "filePatterns = \"" + pattern + "\"; isEditable = 1; outputFiles = (" + list + "); script = \"make-it\"; };";
}

/* Planned for two architectures unless `overrides` say otherwise. */
Plan PlanRules(std::string const &name, std::vector<BuildFile> const &files, std::vector<std::string> const &rules, std::vector<std::pair<std::string, std::string>> const &overrides = {})
{
    Target target("Tool");
    target.phases = { Phase("PBXSourcesBuildPhase", files) };
    Project project;
    for (std::string const &rule : rules) {
        // "NUM = {isa = ..." gives "NUM". The same text goes to the project's objects, so the
        // target's reference and the object cannot drift apart.
        target.buildRules.push_back(rule.substr(0, rule.find(' ')));
        project.objects.push_back(rule);
    }
    // This copies the target, so it has to come after the loop that fills buildRules; rules added
    // later would not reach the project.
    project.targets = { target };
    std::vector<std::pair<std::string, std::string>> settings = { { "ARCHS", "x86_64 arm64" }, { "VALID_ARCHS", "x86_64 arm64" } };
    // The overrides go behind the defaults and win over them when a key is repeated. The Linux
    // tests rely on this to bring ARCHS down to x86_64.
    settings.insert(settings.end(), overrides.begin(), overrides.end());
    return phasetest::SharedPlanner().plan(name, project, "Tool", settings);
}

std::vector<std::string> FirstInputs(std::vector<pbxbuild::Tool::Invocation const *> const &invocations)
{
    std::vector<std::string> inputs;
    for (auto const *invocation : invocations) {
        // An invocation without inputs adds an empty string, so the list stays as long as the
        // number of invocations and shows the gap instead of hiding it.
        inputs.push_back(invocation->inputs.empty() ? std::string() : invocation->inputs.front());
    }
    return inputs;
}

bool Contains(std::vector<std::string> const &list, std::string const &item)
{
    return std::find(list.begin(), list.end(), item) != list.end();
}

}

TEST(RuleChain, MadeSourcesAreCompiledAndLinkedAndMadeHeadersWaitedFor)
{
    // The rule makes value_impl.c and value.h from value.num. The "_impl" gives the source a
    // different stem from the header, so the object looked for below can only come from the made
    // source.
    Plan plan = PlanRules("Made", { BuildFile("main.c", "sourcecode.c.c"), BuildFile("value.num", "text") }, {
        ScriptRule("NUM", "*.num", { "$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE)_impl.c", "$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).h" }),
    });
    ASSERT_TRUE(plan.complete) << plan.errors;
    EXPECT_EQ("", plan.errors);
    std::string derived = In(Derived, "Made");
    std::string objects = In(Objects, "Made");

    // The script runs once although two architectures are planned; only the compiles that follow
    // are repeated.
    EXPECT_EQ(std::vector<std::string>({ "/p/value.num" }), FirstInputs(plan.withLog("RuleScriptExecution")));
    /* The made source joins the phase's other sources, architecture by
     * architecture; the header is compiled nowhere. */
    EXPECT_EQ(std::vector<std::string>({ "/p/main.c", derived + "value_impl.c", "/p/main.c", derived + "value_impl.c" }),
        FirstInputs(plan.withLog("CompileC")));

    for (std::string const arch : { "x86_64", "arm64" }) {
        SCOPED_TRACE(arch);
        // Each architecture has a link of its own, found by the file it makes. Both objects have
        // to be among its inputs, the one of the listed source and the one of the made source.
        pbxbuild::Tool::Invocation const *link = plan.producing(objects + arch + "/Tool");
        ASSERT_NE(nullptr, link);
        EXPECT_TRUE(Contains(link->inputs, objects + arch + "/value_impl.o"));
        EXPECT_TRUE(Contains(link->inputs, objects + arch + "/main.o"));
    }
    for (pbxbuild::Tool::Invocation const *compile : plan.withLog("CompileC")) {
        // The header has to exist before a compile starts, but it is not recorded as an input.
        // This holds for main.c as well, since planning lists the header for each compile in the
        // phase and not only for the made source.
        EXPECT_EQ(std::vector<std::string>({ derived + "value.h" }), compile->orderDependencies) << compile->logMessage;
        EXPECT_FALSE(Contains(compile->inputDependencies, derived + "value.h"));
    }
}

TEST(RuleChain, RulesLeadIntoOneAnother)
{
    /* value.num becomes value.tmpl, which becomes value.c: each rule runs
     * once, on what the one before made. */
    Plan plan = PlanRules("Chained", { BuildFile("value.num", "text") }, {
        ScriptRule("NUM", "*.num", { "$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).tmpl" }),
        ScriptRule("TMPL", "*.tmpl", { "$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c" }),
    });
    ASSERT_TRUE(plan.complete) << plan.errors;
    std::string derived = In(Derived, "Chained");
    // The second script's input is the first one's output in the derived folder, which shows the
    // file passing from rule to rule.
    EXPECT_EQ(std::vector<std::string>({ "/p/value.num", derived + "value.tmpl" }), FirstInputs(plan.withLog("RuleScriptExecution")));
    // The same made source appears twice, once for each of the two architectures, and the two
    // links counted below follow from that too.
    EXPECT_EQ(std::vector<std::string>({ derived + "value.c", derived + "value.c" }), FirstInputs(plan.withLog("CompileC")));
    EXPECT_EQ(2u, plan.withLog("Ld").size());
}

TEST(RuleChain, RuleWhoseOutputLeadsBackStopsAtTheBound)
{
    /* Each run makes another file the same rule takes: planning stops after
     * the bound with one error and the phase fails. */
    Plan plan = PlanRules("Loop", { BuildFile("main.c", "sourcecode.c.c"), BuildFile("value.num", "text") }, {
        ScriptRule("NUM", "*.num", { "$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE)x.num" }),
    });
    // Taken from Context, so the expected texts and counts follow when the bound is changed.
    int const bound = pbxbuild::Phase::Context::MaximumRuleDepth;
    std::string derived = In(Derived, "Loop");
    // With a bound of 3 there would be four runs, the last one making valuexxxx.num: bound + 1
    // letters and bound + 1 script invocations. The error names that file as the end of the chain.
    std::string last = derived + "value" + std::string(bound + 1, 'x') + ".num";
    EXPECT_EQ("error: build rules lead into one another more than " + std::to_string(bound) + " times in a row, from /p/value.num to " + last +
        ": does a rule make a file that an earlier rule of the chain took?\n"
        "error: unable to resolve sources\n", plan.errors);
    EXPECT_FALSE(plan.complete);
    // The failure is recorded once, for the phase, while the scripts planned before the stop stay
    // in the plan and are counted below.
    EXPECT_EQ(std::vector<std::string>({ "Sources phase" }), plan.failures);
    EXPECT_EQ(static_cast<size_t>(bound + 1), plan.withLog("RuleScriptExecution").size());
}

TEST(RuleChain, YaccAndLexOnLinux)
{
    struct Case {
        char const *name;
        std::vector<std::pair<std::string, std::string>> settings;
        std::vector<std::string> yaccArguments;
        std::vector<std::string> lexArguments;
        std::string stem;
    };
    // `stem` is the expected base name of the grammar's outputs: "y" by default, and "calc", from
    // calc.y, with InputFileStem. The argument lists stop at "-o", because the paths after it
    // depend on the project name.
    std::vector<Case> const cases = {
        { "Standard", {}, { "-y", "-d", "-o" }, { "-o" }, "y" },
        { "InputFileStem", { { "YACC_GENERATED_FILE_STEM", "InputFileStem" } }, { "-y", "-d", "-o" }, { "-o" }, "calc" },
        { "Flags", { { "YACCFLAGS", "-Wall -t" }, { "LEXFLAGS", "-8" } }, { "-y", "-d", "-Wall", "-t", "-o" }, { "-8", "-o" }, "y" },
    };
    for (Case const &item : cases) {
        SCOPED_TRACE(item.name);
        std::vector<std::pair<std::string, std::string>> settings = item.settings;
        settings.insert(settings.end(), { { "SDKROOT", "linux" }, { "ARCHS", "x86_64" }, { "VALID_ARCHS", "x86_64" } });
        std::string name = std::string("Grammar") + item.name;
        // No rules are passed, so the grammar and the scanner are handled without any rule of the
        // target's own.
        Plan plan = PlanRules(name, { BuildFile("calc.y", "sourcecode.yacc"), BuildFile("scan.l", "sourcecode.lex"), BuildFile("main.c", "sourcecode.c.c") }, {}, settings);
        ASSERT_TRUE(plan.complete) << plan.errors;
        EXPECT_EQ("", plan.errors);
        // On Linux the configuration folder is Debug-linux, so the Derived constant does not fit
        // here.
        std::string derived = In("/obj/%s.build/Debug-linux/Tool.build/DerivedSources/", name);
        std::string parser = derived + item.stem + ".tab.c";
        std::string header = derived + item.stem + ".tab.h";
        std::string scanner = derived + "scan.yy.c";

        std::vector<pbxbuild::Tool::Invocation const *> yacc = plan.withLog("Yacc");
        ASSERT_EQ(1u, yacc.size());
        std::vector<std::string> arguments = item.yaccArguments;
        // Completes the command line with the output and then the source. For "Flags" that gives
        // -y -d -Wall -t -o, the parser, /p/calc.y: the user's flags stand after the fixed ones
        // and before "-o".
        arguments.insert(arguments.end(), { parser, "/p/calc.y" });
        EXPECT_EQ(arguments, yacc.front()->arguments);
        EXPECT_EQ(std::vector<std::string>({ parser, header }), yacc.front()->outputs);

        std::vector<pbxbuild::Tool::Invocation const *> lex = plan.withLog("Lex");
        ASSERT_EQ(1u, lex.size());
        // Assignment replaces the yacc arguments, so the vector can be used again for lex.
        arguments = item.lexArguments;
        arguments.insert(arguments.end(), { scanner, "/p/scan.l" });
        EXPECT_EQ(arguments, lex.front()->arguments);

        /* One architecture on Linux: each C source once, the scanner
         * waiting for the grammar's header. */
        EXPECT_EQ(std::vector<std::string>({ "/p/main.c", parser, scanner }), FirstInputs(plan.withLog("CompileC")));
        for (pbxbuild::Tool::Invocation const *compile : plan.withLog("CompileC")) {
            // All three compiles wait for the header, main.c and the parser itself included, not
            // only the scanner.
            EXPECT_EQ(std::vector<std::string>({ header }), compile->orderDependencies) << compile->logMessage;
        }
    }
}

TEST(RuleChain, TwoSourcesMakingOneFileFail)
{
    /* Two grammars with the standard stem would both make y.tab.c; with
     * the grammar's own stem each makes its own. */
    std::vector<BuildFile> grammars = { BuildFile("calc.y", "sourcecode.yacc"), BuildFile("list.y", "sourcecode.yacc") };
    std::vector<std::pair<std::string, std::string>> onLinux = { { "SDKROOT", "linux" }, { "ARCHS", "x86_64" }, { "VALID_ARCHS", "x86_64" } };

    Plan standard = PlanRules("TwoStandard", grammars, {}, onLinux);
    std::string derived = In("/obj/%s.build/Debug-linux/Tool.build/DerivedSources/", "TwoStandard");
    // The message names the two grammars in the order the phase lists them, and the sources phase
    // then fails with its own line.
    EXPECT_EQ("error: build rules make " + derived + "y.tab.c of both /p/calc.y and /p/list.y\n"
        "error: unable to resolve sources\n", standard.errors);
    EXPECT_FALSE(standard.complete);

    // Added only after the first plan is made, so the two plans differ in this setting and in the
    // project name alone.
    onLinux.push_back({ "YACC_GENERATED_FILE_STEM", "InputFileStem" });
    Plan own = PlanRules("TwoOwn", grammars, {}, onLinux);
    EXPECT_TRUE(own.complete) << own.errors;
    // calc.tab.c and list.tab.c are each compiled once, for the single architecture.
    EXPECT_EQ(2u, own.withLog("CompileC").size());
}
