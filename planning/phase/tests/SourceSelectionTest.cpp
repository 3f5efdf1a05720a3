/*
 * Which sources a target compiles, and under which object names: a file
 * listed twice once, a file a rule makes at a listed file's path once, two
 * files that would make one object file under two names, and the files the
 * settings exclude left out, for each architecture by its own settings.
 * And the link that carries a shared library's soname, where that differs
 * from the library's file.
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

std::string const Objects = "/obj/%s.build/Debug/Tool.build/Objects-normal/";

std::string In(std::string const &folder, std::string const &name)
{
    std::string path = folder;
    path.replace(path.find("%s"), 2, name);
    return path;
}

/* The paths every compile of `arch` takes, in plan order. */
std::vector<std::string> Compiled(Plan const &plan, std::string const &objects, std::string const &arch)
{
    std::vector<std::string> compiled;
    for (auto const *invocation : plan.withLog("CompileC")) {
        if (!invocation->outputs.empty() && invocation->outputs.front().compare(0, objects.size() + arch.size(), objects + arch) == 0) {
            compiled.push_back(invocation->inputs.front());
        }
    }
    return compiled;
}

std::vector<std::string> ObjectFiles(Plan const &plan)
{
    std::vector<std::string> objects;
    for (auto const *invocation : plan.withLog("CompileC")) {
        objects.push_back(invocation->outputs.front());
    }
    return objects;
}

Plan PlanTool(std::string const &name, Target target, std::vector<std::string> const &objects, std::vector<std::pair<std::string, std::string>> const &overrides)
{
    Project project;
    project.objects = objects;
    project.targets = { target };
    return phasetest::SharedPlanner().plan(name, project, "Tool", overrides);
}

}

TEST(SourceSelection, FileListedTwiceIsCompiledOnce)
{
    /* One file reference in the phase twice (a file added twice in Xcode),
     * and two references to one file. */
    BuildFile again(std::string(), "sourcecode.c.c");
    again.ref = "F_Tool_0_0";
    Target target("Tool");
    target.phases = { Phase("PBXSourcesBuildPhase", {
        BuildFile("main.c", "sourcecode.c.c"), again, BuildFile("util.c", "sourcecode.c.c"), BuildFile("util.c", "sourcecode.c.c") }) };
    Plan plan = PlanTool("Twice", target, {}, {});
    EXPECT_TRUE(plan.complete) << plan.errors;

    std::string objects = In(Objects, "Twice") + "x86_64/";
    EXPECT_EQ(std::vector<std::string>({ objects + "main.o", objects + "util.o" }), ObjectFiles(plan));
    EXPECT_EQ(
        "warning: Skipping duplicate build file in Compile Sources build phase: /p/main.c\n"
        "warning: Skipping duplicate build file in Compile Sources build phase: /p/util.c\n",
        plan.errors);
}

TEST(SourceSelection, MadeAndListedSourcesCompileOnceEachUnderTheirOwnNames)
{
    /* made.src becomes /p/made.c, which the phase lists too: one file.
     * number.num becomes a value.c of its own, beside the listed
     * /p/value.c: two object files. */
    auto rule = [](std::string const &identifier, std::string const &pattern, std::string const &output) {
        return identifier + " = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.proxy.script; fileType = pattern.proxy; "
            "filePatterns = \"" + pattern + "\"; isEditable = 1; outputFiles = (\"" + output + "\", ); script = \"make-it\"; };";
    };
    Target target("Tool");
    target.phases = { Phase("PBXSourcesBuildPhase", {
        BuildFile("made.c", "sourcecode.c.c"), BuildFile("made.src", "text"), BuildFile("number.num", "text"), BuildFile("value.c", "sourcecode.c.c") }) };
    target.buildRules = { "SRC", "NUM" };
    Plan plan = PlanTool("Made", target, {
        rule("SRC", "*.src", "$(SRCROOT)/$(INPUT_FILE_BASE).c"),
        rule("NUM", "*.num", "$(DERIVED_FILE_DIR)/value.c"),
    }, {});
    EXPECT_TRUE(plan.complete) << plan.errors;
    EXPECT_EQ("", plan.errors);

    std::string derived = "/obj/Made.build/Debug/Tool.build/DerivedSources/";
    std::string objects = In(Objects, "Made") + "x86_64/";
    EXPECT_EQ(std::vector<std::string>({ "/p/made.c", "/p/value.c", derived + "value.c" }), Compiled(plan, In(Objects, "Made"), "x86_64"));

    /* made.c and made.src had names of their own already (one name in
     * two extensions). */
    std::vector<std::string> names = ObjectFiles(plan);
    ASSERT_EQ(3u, names.size());
    EXPECT_EQ(0u, names[0].find(objects + "made-")) << names[0];
    EXPECT_EQ(objects + "value.o", names[1]);
    EXPECT_NE(names[1], names[2]);
    EXPECT_EQ(0u, names[2].find(objects + "value-")) << names[2];

    /* Each compile reports what it read in a file named as its object, so
     * two compiles running at once never write one report. */
    std::vector<pbxbuild::Tool::Invocation const *> compiles = plan.withLog("CompileC");
    ASSERT_EQ(names.size(), compiles.size());
    for (size_t i = 0; i < names.size(); ++i) {
        ASSERT_EQ(1u, compiles[i]->dependencyInfo.size()) << names[i];
        EXPECT_EQ(names[i].substr(0, names[i].size() - 2) + ".d", compiles[i]->dependencyInfo.front().path);
    }

    /* The link takes each object once. */
    pbxbuild::Tool::Invocation const *link = plan.producing("/build/Debug/Tool");
    ASSERT_NE(nullptr, link);
    for (std::string const &object : names) {
        EXPECT_EQ(1, std::count(link->inputs.begin(), link->inputs.end(), object)) << object;
    }
}

TEST(SourceSelection, ExcludedSourcesByNameAndPathForEachArchitecture)
{
    Target target("Tool", "com.apple.product-type.tool",
        "EXCLUDED_SOURCE_FILE_NAMES = \"*_mac.c */sub/*\"; "
        "\"EXCLUDED_SOURCE_FILE_NAMES[arch=arm64]\" = \"*_mac.c */sub/* b_intel.c\"; "
        "INCLUDED_SOURCE_FILE_NAMES = \"keep_?ac.c\";");
    target.phases = {
        Phase("PBXSourcesBuildPhase", {
            BuildFile("main.c", "sourcecode.c.c"), BuildFile("a_mac.c", "sourcecode.c.c"), BuildFile("b_intel.c", "sourcecode.c.c"),
            BuildFile("keep_mac.c", "sourcecode.c.c"), BuildFile("sub/x.c", "sourcecode.c.c") }),
        Phase("PBXResourcesBuildPhase", { BuildFile("notes_mac.c", "text"), BuildFile("readme.txt", "text") }),
    };
    Plan plan = PlanTool("Excluded", target, {}, { { "ARCHS", "x86_64 arm64" }, { "VALID_ARCHS", "x86_64 arm64" } });
    EXPECT_TRUE(plan.complete) << plan.errors;
    EXPECT_EQ("", plan.errors);

    std::string objects = In(Objects, "Excluded");
    EXPECT_EQ(std::vector<std::string>({ "/p/main.c", "/p/b_intel.c", "/p/keep_mac.c" }), Compiled(plan, objects, "x86_64"));
    EXPECT_EQ(std::vector<std::string>({ "/p/main.c", "/p/keep_mac.c" }), Compiled(plan, objects, "arm64"));

    std::vector<std::string> copied;
    for (auto const *invocation : plan.withLog("CpResource")) {
        copied.insert(copied.end(), invocation->inputs.begin(), invocation->inputs.end());
    }
    EXPECT_EQ(std::vector<std::string>({ "/p/readme.txt" }), copied);
}

TEST(SourceSelection, SharedLibraryGetsALinkNamedAsItsSoname)
{
    struct Case {
        std::string name;
        std::string settings;
        std::string link;
    };
    std::vector<Case> const cases = {
        { "Versioned", "EXECUTABLE_PREFIX = lib; LD_DYLIB_INSTALL_NAME = \"@rpath/libTool.1.dylib\";", "libTool.1.so" },
        { "SameName", "EXECUTABLE_PREFIX = lib; DYLIB_INSTALL_NAME_BASE = \"@rpath\";", "" },
        { "NoInstallName", "LD_DYLIB_INSTALL_NAME = \"\";", "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        Target target("Tool", "com.apple.product-type.library.dynamic", c.settings);
        target.phases = { Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c") }) };
        Plan plan = PlanTool("Soname" + c.name, target, {}, { { "SDKROOT", "linux" } });
        EXPECT_TRUE(plan.complete) << plan.errors;
        std::vector<pbxbuild::Tool::Invocation const *> links = plan.withLog("SymLink");
        if (c.link.empty()) {
            EXPECT_EQ(0u, links.size());
            continue;
        }
        ASSERT_EQ(1u, links.size());
        std::string product = "/build/Debug-linux/libTool.so";
        EXPECT_EQ(std::vector<std::string>({ "/build/Debug-linux/" + c.link }), links.front()->outputs);
        EXPECT_EQ(std::vector<std::string>({ "-sfn", "libTool.so", "/build/Debug-linux/" + c.link }), links.front()->arguments);
        /* It follows the link of the library. */
        EXPECT_EQ(std::vector<std::string>({ product }), links.front()->phonyInputs);
        EXPECT_NE(nullptr, plan.producing(product));
    }
}
