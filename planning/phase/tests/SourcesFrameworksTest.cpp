/*
 * Plans small targets and checks which compile, link, librarian, universal-binary and dSYM steps
 * come out, in what order and with which paths and arguments. A test describes phases, build rules
 * and settings, has the shared planner turn them into a plan, then picks invocations out of it by
 * log message or by the file they produce. The project name given to the planner becomes part of
 * the object folder, as in "/obj/TwoByTwo.build", so expected paths must follow any change to it.
 * Warnings are collected as text next to the invocations, and most tests compare that text too.
 */
#include "PhaseTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Plan;
using phasetest::Project;
using phasetest::Target;

namespace {

std::string const Objects = "/obj/%s.build/Debug/Tool.build/";

// Flattens the outputs in plan order, several from one invocation staying together. Comparing the
// result with a full list therefore also catches a changed order, a repeated step or an unexpected
// extra output.
std::vector<std::string> Outputs(std::vector<pbxbuild::Tool::Invocation const *> const &invocations)
{
    std::vector<std::string> outputs;
    for (auto const *invocation : invocations) {
        outputs.insert(outputs.end(), invocation->outputs.begin(), invocation->outputs.end());
    }
    return outputs;
}

// Accepts the null that a failed lookup gives and answers with an empty list, so a missing step
// shows up as a failed comparison instead of a crash.
std::vector<std::string> Inputs(pbxbuild::Tool::Invocation const *invocation)
{
    return invocation != nullptr ? invocation->inputs : std::vector<std::string>();
}

// Builds a project whose single target is named "Tool" and carries nothing but its phases and
// product type; settings come in through the overrides. Tests that need target settings, build
// rules or further project objects assemble the Project themselves.
Plan PlanTool(std::string const &name, std::vector<Phase> const &phases, std::vector<std::pair<std::string, std::string>> const &overrides, std::string const &productType = "com.apple.product-type.tool")
{
    Target target("Tool", productType);
    target.phases = phases;
    Project project;
    project.targets = { target };
    return phasetest::SharedPlanner().plan(name, project, "Tool", overrides);
}

// Two files rather than one, so that the order of sources within one architecture shows in the
// expected lists.
Phase TwoSources()
{
    return Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c"), BuildFile("util.c", "sourcecode.c.c") });
}

}

TEST(Sources, TwoVariantsTwoArchitectures)
{
    /* Each source four times, variant by variant, architecture by
     * architecture (in the target's order, sorted); then per variant two
     * links into the object folders and the universal binary. */
    Plan plan = PlanTool("TwoByTwo", { TwoSources() }, {
        { "ARCHS", "x86_64 arm64" },
        { "VALID_ARCHS", "x86_64 arm64" },
        { "BUILD_VARIANTS", "normal debug" },
    });
    ASSERT_TRUE(plan.settings);
    EXPECT_TRUE(plan.complete) << plan.errors;
    std::string o = "/obj/TwoByTwo.build/Debug/Tool.build/";

    // Two variants, two architectures and two sources give 2 x 2 x 2 = 8 objects. ARCHS names
    // x86_64 first, yet arm64 leads in each variant.
    EXPECT_EQ(std::vector<std::string>({
        o + "Objects-normal/arm64/main.o", o + "Objects-normal/arm64/util.o",
        o + "Objects-normal/x86_64/main.o", o + "Objects-normal/x86_64/util.o",
        o + "Objects-debug/arm64/main.o", o + "Objects-debug/arm64/util.o",
        o + "Objects-debug/x86_64/main.o", o + "Objects-debug/x86_64/util.o",
    }), Outputs(plan.withLog("CompileC")));

    // With two architectures the links are intermediate, so they land beside the objects. The
    // normal variant keeps the plain product name, while debug adds "_debug" to the file name as
    // well as changing the folder.
    EXPECT_EQ(std::vector<std::string>({
        o + "Objects-normal/arm64/Tool", o + "Objects-normal/x86_64/Tool",
        o + "Objects-debug/arm64/Tool_debug", o + "Objects-debug/x86_64/Tool_debug",
    }), Outputs(plan.withLog("Ld")));

    // One joined binary per variant, each fed by the two links of its own variant in the same
    // architecture order.
    EXPECT_EQ(std::vector<std::string>({ "/build/Debug/Tool", "/build/Debug/Tool_debug" }), Outputs(plan.withLog("CreateUniversalBinary")));
    EXPECT_EQ(std::vector<std::string>({ o + "Objects-debug/arm64/Tool_debug", o + "Objects-debug/x86_64/Tool_debug" }),
        Inputs(plan.producing("/build/Debug/Tool_debug")));

    /* The link of one architecture takes only that architecture's objects. */
    pbxbuild::Tool::Invocation const *link = plan.producing(o + "Objects-normal/x86_64/Tool");
    // Has to be fatal: the next checks read the link's arguments through this pointer.
    ASSERT_NE(nullptr, link);
    EXPECT_NE(link->arguments.end(), std::find(link->arguments.begin(), link->arguments.end(), o + "Objects-normal/x86_64/main.o"));
    EXPECT_EQ(link->arguments.end(), std::find(link->arguments.begin(), link->arguments.end(), o + "Objects-normal/arm64/main.o"));
    EXPECT_EQ("", plan.errors);
}

TEST(Sources, EachArchitectureAndVariantResolvesItsOwnConditions)
{
    /* Compiles and links of one variant and architecture take the settings
     * written for it; the target-wide value holds everywhere else. The
     * "$(inherited)" of a conditional setting reaches past the settings of
     * its own level, to the project's. */
    Target target("Tool", "com.apple.product-type.tool",
        "OTHER_CFLAGS = -DANY; \"OTHER_CFLAGS[arch=arm64]\" = \"$(inherited) -DARM\"; "
        "\"OTHER_CFLAGS[variant=debug]\" = -DDEBUGGING; \"OTHER_LDFLAGS[arch=x86_64]\" = -lintel;");
    target.phases = { Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c") }) };
    Project project;
    project.settings = "OTHER_CFLAGS = -DPROJECT;";
    project.targets = { target };
    Plan plan = phasetest::SharedPlanner().plan("Conditional", project, "Tool", {
        { "ARCHS", "x86_64 arm64" },
        { "VALID_ARCHS", "x86_64 arm64" },
        { "BUILD_VARIANTS", "normal debug" },
    });
    // Fatal because the settings are dereferenced near the end of the test.
    ASSERT_TRUE(plan.settings);
    EXPECT_TRUE(plan.complete) << plan.errors;
    std::string o = "/obj/Conditional.build/Debug/Tool.build/";

    // Compares whole arguments, so "-DARM" would not match a longer flag that merely starts that
    // way. A null invocation counts as not having the argument, which would let the "absent"
    // checks pass; the loop below therefore rejects null first.
    auto has = [](pbxbuild::Tool::Invocation const *invocation, std::string const &argument) {
        return invocation != nullptr && std::find(invocation->arguments.begin(), invocation->arguments.end(), argument) != invocation->arguments.end();
    };
    struct Case {
        std::string output;
        std::vector<std::string> present;
        std::vector<std::string> absent;
    };
    // For normal/x86_64 no OTHER_CFLAGS condition matches, so the target's -DANY stands and hides
    // the project's value. For normal/arm64 the conditional value replaces -DANY, and its
    // "$(inherited)" brings in -DPROJECT. For debug/arm64 both the architecture and the variant
    // condition match, and the variant's value wins: -DDEBUGGING without -DARM.
    std::vector<Case> const cases = {
        { o + "Objects-normal/x86_64/main.o", { "-DANY" }, { "-DARM", "-DPROJECT", "-DDEBUGGING" } },
        { o + "Objects-normal/arm64/main.o", { "-DPROJECT", "-DARM" }, { "-DANY", "-DDEBUGGING" } },
        { o + "Objects-debug/x86_64/main.o", { "-DDEBUGGING" }, { "-DANY", "-DARM" } },
        { o + "Objects-debug/arm64/main.o", { "-DDEBUGGING" }, { "-DANY", "-DARM" } },
        { o + "Objects-normal/x86_64/Tool", { "-lintel" }, {} },
        { o + "Objects-normal/arm64/Tool", {}, { "-lintel" } },
    };
    for (Case const &c : cases) {
        // Adds the output path to failure messages, since the same checks run for each row.
        SCOPED_TRACE(c.output);
        pbxbuild::Tool::Invocation const *invocation = plan.producing(c.output);
        ASSERT_NE(nullptr, invocation);
        for (std::string const &argument : c.present) {
            EXPECT_TRUE(has(invocation, argument)) << argument;
        }
        for (std::string const &argument : c.absent) {
            EXPECT_FALSE(has(invocation, argument)) << argument;
        }
    }
    /* Outside a per-architecture step the target's first one counts. */
    EXPECT_EQ("-DPROJECT -DARM", plan.settings->resolve("OTHER_CFLAGS"));
    EXPECT_EQ("", plan.errors);
}

TEST(Frameworks, LinkKinds)
{
    // The three lists are complete expectations: an empty one means that no step of that kind may
    // be planned.
    struct Case {
        std::string name;
        std::vector<std::pair<std::string, std::string>> settings;
        std::string productType;
        std::vector<std::string> links;
        std::vector<std::string> librarian;
        std::vector<std::string> dsyms;
    };
    // This is the name of the setting, used as a key below, not a folder. The static, object and
    // plain dwarf cases set it too, so that their lack of a dSYM comes from the product type,
    // Mach-O type or debug format and not from a missing folder.
    std::string dsym = "DWARF_DSYM_FOLDER_PATH";
    // The temporary vector lives until the loop ends, so the reference to each case stays valid.
    for (Case const &c : std::vector<Case>{
        /* One architecture, two variants: straight into the product, the
         * second with the variant's suffix once; no universal binary. */
        { "Variants", { { "BUILD_VARIANTS", "normal profile" } }, "com.apple.product-type.tool",
            { "/build/Debug/Tool", "/build/Debug/Tool_profile" }, {}, {} },
        /* A static library always uses the librarian and never makes dSYMs. */
        { "Static", { { "DEBUG_INFORMATION_FORMAT", "dwarf-with-dsym" }, { dsym, "/dsym" } }, "com.apple.product-type.library.static",
            {}, { "/build/Debug/libTool.a" }, {} },
        /* An object file links but makes no dSYM. */
        { "Object", { { "DEBUG_INFORMATION_FORMAT", "dwarf-with-dsym" }, { dsym, "/dsym" }, { "MACH_O_TYPE", "mh_object" } }, "com.apple.product-type.tool",
            { "/build/Debug/Tool" }, {}, {} },
        { "Dsym", { { "DEBUG_INFORMATION_FORMAT", "dwarf-with-dsym" }, { dsym, "/dsym" }, { "DWARF_DSYM_FILE_NAME", "Tool.dSYM" } }, "com.apple.product-type.tool",
            { "/build/Debug/Tool" }, {}, { "/dsym/Tool.dSYM" } },
        { "Dwarf", { { "DEBUG_INFORMATION_FORMAT", "dwarf" }, { dsym, "/dsym" } }, "com.apple.product-type.tool",
            { "/build/Debug/Tool" }, {}, {} },
    }) {
        Plan plan = PlanTool("Link" + c.name, { TwoSources() }, c.settings, c.productType);
        EXPECT_EQ(c.links, Outputs(plan.withLog("Ld"))) << c.name;
        EXPECT_EQ(c.librarian, Outputs(plan.withLog("Libtool"))) << c.name;
        EXPECT_EQ(c.dsyms, Outputs(plan.withLog("GenerateDSYMFile"))) << c.name;
        EXPECT_EQ(0u, plan.withLog("CreateUniversalBinary").size()) << c.name;
        // The dSYM must be made from the linked product, here "/build/Debug/Tool". The guard keeps
        // front() away from empty lists; a case that expects a dSYM must therefore also name a
        // link.
        if (!c.dsyms.empty()) {
            EXPECT_EQ(std::vector<std::string>({ c.links.front() }), Inputs(plan.producing(c.dsyms.front()))) << c.name;
        }
        EXPECT_EQ("", plan.errors) << c.name;
    }
}

TEST(Frameworks, OnlyObjectFilesAreLinked)
{
    /* The phase's own libraries come after the objects; a compile's other
     * outputs (dependency files and the like) never reach the linker. */
    Plan plan = PlanTool("ObjectsOnly", {
        TwoSources(),
        Phase("PBXFrameworksBuildPhase", { BuildFile("/usr/lib/libz.dylib", "compiled.mach-o.dylib") }),
    }, {});
    pbxbuild::Tool::Invocation const *link = plan.producing("/build/Debug/Tool");
    ASSERT_NE(nullptr, link) << plan.errors;
    for (pbxbuild::Tool::Invocation const *compile : plan.withLog("CompileC")) {
        for (std::string const &output : compile->outputs) {
            // The size test comes first because size() - 2 would wrap around on a shorter string.
            // For a path ending in "main.o" the last two characters are ".o", so it counts as an
            // object.
            bool object = output.size() > 2 && output.compare(output.size() - 2, 2, ".o") == 0;
            // An output can reach the linker as an argument or as a declared input, so both are
            // searched. The comparison below works both ways: an object must be found, and any
            // other output must not be.
            bool passed = std::find(link->arguments.begin(), link->arguments.end(), output) != link->arguments.end() ||
                std::find(link->inputs.begin(), link->inputs.end(), output) != link->inputs.end();
            EXPECT_EQ(object, passed) << output;
        }
    }
    // The library is passed by name: "/usr/lib/libz.dylib" loses its folder, "lib" and extension
    // and becomes "-lz".
    EXPECT_NE(link->arguments.end(), std::find(link->arguments.begin(), link->arguments.end(), "-lz"));
}

TEST(Sources, ScriptRulesRunOnceAndUnknownFilesWarn)
{
    /* Of the two rules only the script rule runs its script; the one that
     * names the compiler compiles, and the comment Xcode leaves in its
     * script is never run. */
    Target target("Tool");
    // Each file takes a different route: main.c matches neither custom rule, gen.y matches "*.y",
    // tables.c.dist matches "*.dist", and notes.zzz finds no rule at all.
    target.phases = { Phase("PBXSourcesBuildPhase", {
        BuildFile("main.c", "sourcecode.c.c"),
        BuildFile("gen.y", "sourcecode.yacc"),
        BuildFile("tables.c.dist", "sourcecode.c.c"),
        BuildFile("notes.zzz", "file"),
    }) };
    // These are the identifiers of the rule objects defined just below, and the two must agree.
    target.buildRules = { "RULE", "DIST" };
    Project project;
    project.targets = { target };
    project.objects = {
        "RULE = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.proxy.script; fileType = pattern.proxy; filePatterns = \"*.y\"; "
            "isEditable = 1; outputFiles = (\"$(DERIVED_FILE_DIR)/$(INPUT_FILE_BASE).c\", ); script = \"yacc $(INPUT_FILE_PATH)\"; };",
        "DIST = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.gcc; fileType = pattern.proxy; filePatterns = \"*.dist\"; "
            "isEditable = 1; outputFiles = (); "
            "script = \"# Type a script or drag a script file from your workspace to insert its path.\\n\"; };",
    };
    std::string text = phasetest::ProjectText(project);
    phasetest::Planner &planner = phasetest::SharedPlanner();
    // The project text has to be in the planner's filesystem before the environment for "Rules" is
    // requested.
    planner.planning.filesystem.addFile("/p/Rules.xcodeproj/project.pbxproj", text);

    Plan plan;
    // Captures what planning writes to stderr. A failed ASSERT inside the lambda leaves just the
    // lambda; the invocations then stay empty and the script count below ends the test. This route
    // fills in the invocations and errors but not the plan's other fields, so the checks keep to
    // those two.
    plan.errors = plantest::Stderr([&] {
        auto environment = planner.environment("Rules", "Tool", { { "ARCHS", "x86_64 arm64" }, { "VALID_ARCHS", "x86_64 arm64" }, { "SYMROOT", "/build" }, { "OBJROOT", "/obj" } });
        ASSERT_TRUE(environment);
        auto invocations = pbxbuild::Phase::PhaseInvocations::Create(*environment, environment->target());
        plan.invocations = invocations.invocations();
    });

    /* The script runs once; main.c, tables.c.dist and the gen.c the
     * script makes compile for each architecture. */
    std::vector<pbxbuild::Tool::Invocation const *> scripts = plan.withLog("RuleScriptExecution");
    ASSERT_EQ(1u, scripts.size()) << plan.errors;
    // The script text is handed over with its "$(INPUT_FILE_PATH)" unexpanded.
    EXPECT_EQ("yacc $(INPUT_FILE_PATH)", scripts.front()->arguments.back());
    // Three C sources for two architectures: 3 x 2 = 6.
    EXPECT_EQ(6u, plan.withLog("CompileC").size());
    for (char const *arch : { "x86_64", "arm64" }) {
        // Only the last extension is replaced, so tables.c.dist becomes tables.c.o.
        EXPECT_NE(nullptr, plan.producing("/obj/Rules.build/Debug/Tool.build/Objects-normal/" + std::string(arch) + "/tables.c.o")) << arch;
    }
    // Comparing the whole text shows that the warning appears once, not once per architecture, and
    // that the other files cause none.
    EXPECT_EQ("warning: no matching build rule for /p/notes.zzz (type file)\n", plan.errors);
}

TEST(Frameworks, NothingToLink)
{
    /* No compile and no library: no link, no universal binary, no dSYM
     * (a link without input files fails). A library alone still links. */
    struct Case {
        std::string name;
        std::vector<Phase> phases;
        std::string archs;
        // Serves as the expected number of dSYMs too, since each link here should yield one.
        size_t links;
    };
    Phase script("PBXShellScriptBuildPhase", {}, "shellScript = \"true\"; shellPath = /bin/sh; ");
    Phase emptyFrameworks("PBXFrameworksBuildPhase");
    Phase library("PBXFrameworksBuildPhase", { BuildFile("/usr/lib/libz.dylib", "compiled.mach-o.dylib") });
    for (Case const &c : std::vector<Case>{
        { "Scripts", { script, emptyFrameworks }, "x86_64", 0 },
        { "Universal", { script, emptyFrameworks }, "x86_64 arm64", 0 },
        { "EmptySources", { Phase("PBXSourcesBuildPhase"), script }, "x86_64", 0 },
        { "Library", { library }, "x86_64", 1 },
    }) {
        // The dSYM format and folder are set for every case, so a count of zero follows from the
        // missing link and not from the settings.
        Plan plan = PlanTool("Nothing" + c.name, c.phases, {
            { "ARCHS", c.archs },
            { "VALID_ARCHS", "x86_64 arm64" },
            { "DEBUG_INFORMATION_FORMAT", "dwarf-with-dsym" },
            { "DWARF_DSYM_FOLDER_PATH", "/dsym" },
        });
        EXPECT_EQ(c.links, plan.withLog("Ld").size()) << c.name;
        EXPECT_EQ(0u, plan.withLog("CreateUniversalBinary").size()) << c.name;
        EXPECT_EQ(c.links, plan.withLog("GenerateDSYMFile").size()) << c.name;
        EXPECT_EQ("", plan.errors) << c.name;
    }
}

TEST(Sources, RuleWithoutToolStopsThePhase)
{
    /* A rule with neither tool nor script: the phase stops at that file and
     * the files after it are not compiled. */
    Target target("Tool");
    target.phases = { Phase("PBXSourcesBuildPhase", {
        BuildFile("gen.y", "sourcecode.yacc"),
        BuildFile("main.c", "sourcecode.c.c"),
    }) };
    target.buildRules = { "EMPTY" };
    Project project;
    project.targets = { target };
    project.objects = {
        "EMPTY = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.proxy.script; fileType = pattern.proxy; filePatterns = \"*.y\"; "
            "isEditable = 1; outputFiles = (); };",
    };
    Plan plan = phasetest::SharedPlanner().plan("EmptyRule", project, "Tool");
    // main.c would compile on its own; it is missing because it comes after gen.y in the phase.
    EXPECT_EQ(0u, plan.withLog("CompileC").size());
    // Searches for the two messages as one string, so the error must directly follow the warning,
    // while other text around them is allowed.
    EXPECT_NE(std::string::npos, plan.errors.find("warning: no tool available for build rule\nerror: unable to resolve sources\n")) << plan.errors;
    EXPECT_FALSE(plan.complete);
}
