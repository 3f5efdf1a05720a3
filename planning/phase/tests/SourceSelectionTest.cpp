/*
 * Which sources a target compiles, and under which object names: a file
 * listed twice once (and so in every phase that copies files), a file a
 * rule makes at a listed file's path once, two files that would make one
 * object file under two names, and the files the settings exclude left
 * out, for each architecture by its own settings.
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

TEST(SourceSelection, FileListedTwiceInAPhaseThatCopiesIsCopiedOnce)
{
    /* Each phase that takes files keeps a file's first entry, with its
     * attributes, and skips every later entry of the same path, written
     * however, with one warning each naming the phase and the path as that
     * entry gave it. Different files of one name are no duplicates. */
    auto again = [](std::string const &reference, std::vector<std::string> const &attributes = {}) {
        BuildFile file(std::string(), std::string(), attributes);
        file.ref = reference;
        return file;
    };
    std::vector<std::string> const objects = {
        /* r.txt in a group of its own folder, and the same file named from
         * the project's folder, from the file-system root (whose reference
         * gives the path after a slash of its own) and through "." and
         * "..". */
        "G = {isa = PBXGroup; children = (GR, ); path = a; sourceTree = \"<group>\"; };",
        "GR = {isa = PBXFileReference; lastKnownFileType = text; path = r.txt; sourceTree = \"<group>\"; };",
        "SR = {isa = PBXFileReference; lastKnownFileType = text; path = a/r.txt; sourceTree = SOURCE_ROOT; };",
        "DOT = {isa = PBXFileReference; lastKnownFileType = text; path = a/./r.txt; sourceTree = SOURCE_ROOT; };",
        "UP = {isa = PBXFileReference; lastKnownFileType = text; path = b/../a/r.txt; sourceTree = \"<group>\"; };",
        "ABS = {isa = PBXFileReference; lastKnownFileType = text; path = /p/a/r.txt; sourceTree = \"<absolute>\"; };",
        "V = {isa = PBXVariantGroup; children = (VE, VD, ); name = Words.txt; sourceTree = \"<group>\"; };",
        "VE = {isa = PBXFileReference; lastKnownFileType = text; name = en; path = en.lproj/Words.txt; sourceTree = \"<group>\"; };",
        "VD = {isa = PBXFileReference; lastKnownFileType = text; name = de; path = de.lproj/Words.txt; sourceTree = \"<group>\"; };",
    };
    std::string const contents = "/build/Debug/Bundle.bundle/Contents";
    std::string const copies = "dstSubfolderSpec = 16; dstPath = Out; ";
    auto skipped = [](std::string const &phase, std::vector<std::string> const &paths) {
        std::string lines;
        for (std::string const &path : paths) {
            lines += "warning: Skipping duplicate build file in " + phase + " build phase: " + path + "\n";
        }
        return lines;
    };

    struct Case {
        std::string name;
        Phase phase;
        std::vector<std::pair<std::string, std::string>> settings;
        /* The log messages of the copies, and their outputs. */
        std::string log;
        std::vector<std::string> outputs;
        std::string errors;
    };
    std::vector<Case> const cases = {
        { "CopyTwoBuildFiles", Phase("PBXCopyFilesBuildPhase", { BuildFile("r.txt", "text"), again("F_Bundle_0_0"), again("F_Bundle_0_0") }, copies), {},
            "PBXCp", { "/build/Debug/Out/r.txt" }, skipped("Copy Files", { "/p/r.txt", "/p/r.txt" }) },
        { "CopyTwoBuildFilesWithRules", Phase("PBXCopyFilesBuildPhase", { BuildFile("r.txt", "text"), again("F_Bundle_0_0") }, copies),
            { { "APPLY_RULES_IN_COPY_FILES", "YES" } }, "PBXCp", { "/build/Debug/Out/r.txt" }, skipped("Copy Files", { "/p/r.txt" }) },
        { "CopyPathsWrittenDifferently", Phase("PBXCopyFilesBuildPhase", { again("GR"), again("SR"), again("DOT"), again("UP"), again("ABS") }, copies), {},
            "PBXCp", { "/build/Debug/Out/r.txt" }, skipped("Copy Files", { "/p/a/r.txt", "/p/a/./r.txt", "/p/b/../a/r.txt", "//p/a/r.txt" }) },
        { "CopyDifferentFilesOfOneName", Phase("PBXCopyFilesBuildPhase", { BuildFile("one/x.txt", "text"), BuildFile("two/x.txt", "text") }, copies), {},
            "PBXCp", { "/build/Debug/Out/x.txt", "/build/Debug/Out/x.txt" }, "" },
        { "ResourcesTwoBuildFiles", Phase("PBXResourcesBuildPhase", { BuildFile("r.txt", "text"), BuildFile("s.txt", "text"), again("F_Bundle_0_0") }), {},
            "CpResource", { contents + "/Resources/r.txt", contents + "/Resources/s.txt" }, skipped("Copy Bundle Resources", { "/p/r.txt" }) },
        { "ResourcesPathsWrittenDifferently", Phase("PBXResourcesBuildPhase", { again("SR"), again("GR"), again("DOT") }), {},
            "CpResource", { contents + "/Resources/r.txt" }, skipped("Copy Bundle Resources", { "/p/a/r.txt", "/p/a/./r.txt" }) },
        /* Every file of the group's second entry is skipped. */
        { "ResourcesVariantGroupTwice", Phase("PBXResourcesBuildPhase", { again("V"), again("V") }), {},
            "CpResource", { contents + "/Resources/en.lproj/Words.txt", contents + "/Resources/de.lproj/Words.txt" },
            skipped("Copy Bundle Resources", { "/p/en.lproj/Words.txt", "/p/de.lproj/Words.txt" }) },
        /* The first entry's attributes decide: Public then Project stays
         * public; Project then Public is a project header, copied nowhere. */
        { "HeadersPublicThenProject", Phase("PBXHeadersBuildPhase", { BuildFile("k.h", "sourcecode.c.h", { "Public" }), again("F_Bundle_0_0") }), {},
            "CpHeader", { contents + "/Headers/k.h" }, skipped("Headers", { "/p/k.h" }) },
        { "HeadersProjectThenPublic", Phase("PBXHeadersBuildPhase", { BuildFile("k.h", "sourcecode.c.h"), again("F_Bundle_0_0", { "Public" }) }), {},
            "CpHeader", {}, skipped("Headers", { "/p/k.h" }) },
        { "HeadersPrivateThenPublic", Phase("PBXHeadersBuildPhase", { BuildFile("k.h", "sourcecode.c.h", { "Private" }), again("F_Bundle_0_0", { "Public" }) }), {},
            "CpHeader", { contents + "/PrivateHeaders/k.h" }, skipped("Headers", { "/p/k.h" }) },
        { "HeadersPathsWrittenDifferently", Phase("PBXHeadersBuildPhase", {
                BuildFile("a/k.h", "sourcecode.c.h", { "Public" }), BuildFile("a/./k.h", "sourcecode.c.h", { "Private" }) }), {},
            "CpHeader", { contents + "/Headers/k.h" }, skipped("Headers", { "/p/a/./k.h" }) },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        Target target("Bundle", "com.apple.product-type.bundle");
        target.phases = { c.phase };
        Project project;
        project.objects = objects;
        project.groupChildren = { "G" };
        project.targets = { target };
        Plan plan = phasetest::SharedPlanner().plan("Duplicate" + c.name, project, "Bundle", c.settings);
        EXPECT_TRUE(plan.complete) << plan.errors;
        std::vector<std::string> outputs;
        for (auto const *invocation : plan.withLog(c.log)) {
            outputs.insert(outputs.end(), invocation->outputs.begin(), invocation->outputs.end());
        }
        EXPECT_EQ(c.outputs, outputs);
        EXPECT_EQ(c.errors, plan.errors);
    }
}
