/*
 * Plans a target named App and checks what becomes of its resources and when the Swift runtime is
 * copied into it. PlanApp gives each project the same two build rules and a localized storyboard,
 * which a phase takes in through Localized. The tests then pick invocations by log message and
 * compare inputs, outputs and dependencies, which shows how one step feeds the next: storyboard
 * compiles into the link, Swift modules into the C compiles. Products are expected in /build/Debug
 * and intermediates under /obj, the planner's own folders.
 */
#include "PhaseTestSupport.h"

#include <gtest/gtest.h>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Plan;
using phasetest::Project;
using phasetest::Target;

namespace {

// `overrides` comes before `productType`, so a test that changes only the product type passes an
// empty list first. Each caller uses its own project name, as the planner behind it is shared.
Plan PlanApp(std::string const &name, std::vector<Phase> const &phases, std::vector<std::pair<std::string, std::string>> const &overrides = {}, std::string const &productType = "com.apple.product-type.application")
{
    Target target("App", productType);
    target.phases = phases;
    // These identifiers have to match the keys of the PBXBuildRule objects below, since the target
    // refers to its rules by identifier only.
    target.buildRules = { "STORYBOARDS", "SWIFT" };
    Project project;
    project.targets = { target };
    // V groups three files under the name Main.storyboard: the Base and German storyboards and a
    // French strings file. The strings file is not a storyboard of its own; it belongs to the
    // compile of the Base one. A phase that does not refer to V leaves all of this unused.
    project.objects = {
        "STORYBOARDS = {isa = PBXBuildRule; compilerSpec = com.apple.xcode.tools.ibtool.storyboard.compiler; fileType = file.storyboard; isEditable = 1; outputFiles = (); };",
        "SWIFT = {isa = PBXBuildRule; compilerSpec = com.apple.xcode.tools.swift.compiler; fileType = sourcecode.swift; isEditable = 1; outputFiles = (); };",
        "V = {isa = PBXVariantGroup; children = (VB, VD, VS, ); name = Main.storyboard; sourceTree = \"<group>\"; };",
        "VB = {isa = PBXFileReference; lastKnownFileType = file.storyboard; name = Base; path = Base.lproj/Main.storyboard; sourceTree = \"<group>\"; };",
        "VD = {isa = PBXFileReference; lastKnownFileType = file.storyboard; name = de; path = de.lproj/Main.storyboard; sourceTree = \"<group>\"; };",
        "VS = {isa = PBXFileReference; lastKnownFileType = text.plist.strings; name = fr; path = fr.lproj/Main.strings; sourceTree = \"<group>\"; };",
    };
    return phasetest::SharedPlanner().plan(name, project, "App", overrides);
}

std::vector<std::string> Outputs(std::vector<pbxbuild::Tool::Invocation const *> const &invocations)
{
    std::vector<std::string> outputs;
    for (auto const *invocation : invocations) {
        // All outputs are gathered, not just the first, so an invocation that makes an unexpected
        // second file fails the comparison.
        outputs.insert(outputs.end(), invocation->outputs.begin(), invocation->outputs.end());
    }
    return outputs;
}

BuildFile Localized()
{
    // The constructor takes only a path, so it gets an empty one and `ref` is set afterwards. The
    // identifier exists only in projects made by PlanApp, which declares V.
    BuildFile file("");
    file.ref = "V";
    return file;
}

// This holds for an application planned without overrides of its build folders; Debug is the name
// of the target's one configuration.
std::string const Resources = "/build/Debug/App.app/Contents/Resources";

}

TEST(Resources, PlainFilesAreCopied)
{
    Plan plan = PlanApp("ResourcesPlain", {
        Phase("PBXResourcesBuildPhase", { BuildFile("icon.png", "file"), BuildFile("en.lproj/Words.strings", "text.plist.strings") }),
    });
    // Only the last part of the path is kept: en.lproj/Words.strings is a plain file reference
    // here, not part of a variant group, and lands directly in Resources.
    EXPECT_EQ(std::vector<std::string>({ Resources + "/icon.png", Resources + "/Words.strings" }), Outputs(plan.withLog("CpResource")));
    EXPECT_EQ(0u, plan.withLog("LinkStoryboards").size());
    // The search is for "error: " and not for empty output, because planning an application can
    // also write warnings, such as the one for a register tool that is not found.
    EXPECT_EQ(std::string::npos, plan.errors.find("error: ")) << plan.errors;
}

TEST(Resources, ProductsThatAreNotBundlesCopyIntoTheProductsFolder)
{
    /* A tool or a library has no resources folder of its own: no folder
     * named after the product, no doubled slash. */
    for (std::string const productType : { "com.apple.product-type.tool", "com.apple.product-type.library.static" }) {
        SCOPED_TRACE(productType);
        // The length of the product type keeps the two project names apart: 27 characters for the
        // tool give ResourcesFlat27, and 37 for the static library give ResourcesFlat37.
        Plan plan = PlanApp("ResourcesFlat" + std::to_string(productType.size()), {
            Phase("PBXResourcesBuildPhase", { BuildFile("icon.png", "file") }),
        }, {}, productType);
        EXPECT_EQ(std::vector<std::string>({ "/build/Debug/icon.png" }), Outputs(plan.withLog("CpResource")));
        EXPECT_EQ(std::string::npos, plan.errors.find("error: ")) << plan.errors;
    }
}

TEST(Resources, RuleNamingClangLeavesWhatItCannotCompileToTheCopy)
{
    /* A rule for every file: the sources phase compiles what it matches,
     * the resources phase copies the files the compiler takes no type of. */
    Target target("App", "com.apple.product-type.application");
    // The target is built by hand and not by PlanApp, so that the catch-all rule is the only one
    // of its own.
    target.phases = {
        Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c") }),
        Phase("PBXResourcesBuildPhase", { BuildFile("notes.txt", "text") }),
    };
    target.buildRules = { "ANY" };
    Project project;
    project.targets = { target };
    project.objects = {
        "ANY = {isa = PBXBuildRule; compilerSpec = com.apple.compilers.llvm.clang.1_0; filePatterns = \"*\"; fileType = pattern.proxy; isEditable = 1; outputFiles = (); };",
    };
    Plan plan = phasetest::SharedPlanner().plan("ResourcesAnyRule", project, "App");
    std::vector<pbxbuild::Tool::Invocation const *> compiles = plan.withLog("CompileC");
    // One compile shows that notes.txt, which the pattern "*" matches as well, was not handed to
    // the compiler. The copy expected below shows that it was not dropped either.
    ASSERT_EQ(1u, compiles.size()) << plan.errors;
    EXPECT_EQ("/p/main.c", compiles.front()->inputs.front());
    EXPECT_EQ(std::vector<std::string>({ Resources + "/notes.txt" }), Outputs(plan.withLog("CpResource")));
    EXPECT_EQ(std::string::npos, plan.errors.find("error: ")) << plan.errors;
    EXPECT_TRUE(plan.complete) << plan.errors;
}

TEST(Resources, StoryboardsAreCompiledAndLinked)
{
    Plan plan = PlanApp("ResourcesStoryboards", {
        Phase("PBXResourcesBuildPhase", { BuildFile("First.storyboard", "file.storyboard"), Localized() }),
    });
    std::vector<pbxbuild::Tool::Invocation const *> compiles = plan.withLog("CompileStoryboard");
    // Three compiles for four files: First, Base and de. The French strings file gets none of its
    // own.
    ASSERT_EQ(3u, compiles.size()) << plan.errors;

    /* The Base storyboard, with the strings file of its variant group,
     * comes first; then the others, each alone. */
    ASSERT_FALSE(compiles[0]->inputs.empty());
    // Only the first input is compared, because the Base compile also takes the strings file. The
    // two after it are compared as whole lists, which proves that they take nothing else.
    EXPECT_EQ("/p/Base.lproj/Main.storyboard", compiles[0]->inputs.front());
    EXPECT_EQ(std::vector<std::string>({ "/p/First.storyboard" }), compiles[1]->inputs);
    EXPECT_EQ(std::vector<std::string>({ "/p/de.lproj/Main.storyboard" }), compiles[2]->inputs);
    std::vector<pbxbuild::Tool::Invocation const *> links = plan.withLog("LinkStoryboards");
    ASSERT_EQ(1u, links.size());
    std::vector<std::string> compiled;
    for (auto const *compile : compiles) {
        for (std::string const &output : compile->outputs) {
            // The suffix has 12 characters. Testing the size first keeps the unsigned subtraction
            // from wrapping around on a shorter path, and asks for something before the suffix.
            // "First.storyboardc" has 17 characters, so its comparison starts at 5.
            if (output.size() > 12 && output.compare(output.size() - 12, 12, ".storyboardc") == 0) {
                compiled.push_back(output);
            }
        }
    }
    EXPECT_EQ(3u, compiled.size());
    for (std::string const &output : compiled) {
        // The position among the link's inputs is left open; each compiled storyboard just has to
        // be there.
        EXPECT_NE(links[0]->inputs.end(), std::find(links[0]->inputs.begin(), links[0]->inputs.end(), output)) << output;
    }
    EXPECT_EQ(0u, plan.withLog("CpResource").size());
}

TEST(Resources, SecondPhaseLinksEveryStoryboardAgain)
{
    Plan plan = PlanApp("ResourcesTwice", {
        Phase("PBXResourcesBuildPhase", { BuildFile("First.storyboard", "file.storyboard") }),
        Phase("PBXResourcesBuildPhase", { BuildFile("Second.storyboard", "file.storyboard") }),
    });
    std::vector<pbxbuild::Tool::Invocation const *> links = plan.withLog("LinkStoryboards");
    ASSERT_EQ(2u, links.size()) << plan.errors;
    EXPECT_EQ(1u, links[0]->inputs.size());
    /* The second link takes both compiled storyboards, not the first
     * link's output. */
    std::string temp = "/obj/ResourcesTwice.build/Debug/App.build/";
    // The project's name is part of the intermediate path, so `temp` has to change together with
    // the name given to PlanApp.
    EXPECT_EQ(std::vector<std::string>({ temp + "First.storyboardc" }), links[0]->inputs);
    EXPECT_EQ(std::vector<std::string>({ temp + "First.storyboardc", temp + "Second.storyboardc" }), links[1]->inputs);
}

TEST(SwiftRuntime, OnlyForProductsThatNeedIt)
{
    // `fails` tells whether the message about unresolved Swift is expected. It is false in the
    // three cases below, so the message must be absent from each.
    struct Case {
        std::string name;
        std::string productType;
        std::vector<std::pair<std::string, std::string>> settings;
        bool fails;
    };
    for (Case const &c : std::vector<Case>{
        /* An application whose sources are all C needs no Swift runtime. */
        { "CApp", "com.apple.product-type.application", {}, false },
        /* Not a wrapper: nothing to copy into, whatever the setting says. */
        { "Tool", "com.apple.product-type.tool", { { "EMBEDDED_CONTENT_CONTAINS_SWIFT", "YES" } }, false },
        /* A framework's own Swift does not ask for the runtime. */
        { "Framework", "com.apple.product-type.framework", {}, false },
    }) {
        Plan plan = PlanApp("Swift" + c.name, { Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c") }) }, c.settings, c.productType);
        EXPECT_EQ(0u, plan.withLog("CopySwiftLibs").size()) << c.name;
        EXPECT_EQ(c.fails, plan.errors.find("error: unable to resolve swift") != std::string::npos) << c.name << ": " << plan.errors;
        // The C compile shows that the sources phase was planned, so the missing runtime copy is a
        // decision and not the result of an empty plan.
        EXPECT_EQ(1u, plan.withLog("CompileC").size()) << c.name;
    }
}

TEST(SwiftRuntime, ApplicationWithSwiftSources)
{
    /* One Swift compile per variant and architecture, the module copies
     * the C compiles wait for, and the runtime copy scanning the product's
     * frameworks and plug-ins folders and each linked framework. */
    Plan plan = PlanApp("SwiftApp", {
        Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c"), BuildFile("a.swift", "sourcecode.swift"), BuildFile("b.swift", "sourcecode.swift") }),
        Phase("PBXFrameworksBuildPhase", { BuildFile("Kit.framework", "wrapper.framework"), BuildFile("/usr/lib/libz.dylib", "compiled.mach-o.dylib") }),
    }, { { "BUILD_VARIANTS", "normal debug" }, { "PLUGINS_FOLDER_PATH", "$(CONTENTS_FOLDER_PATH)/PlugIns" }, { "PRODUCT_MODULE_NAME", "App" } });

    std::vector<pbxbuild::Tool::Invocation const *> swiftCompiles;
    for (pbxbuild::Tool::Invocation const &invocation : plan.invocations) {
        // Swift compiles are found by their executable and not by log message. Both the executable
        // and its path can be unset, so each is tested before it is dereferenced.
        if (invocation.executable && invocation.executable->path && *invocation.executable->path == "swiftc") {
            swiftCompiles.push_back(&invocation);
        }
    }
    // Two variants, normal and debug, times one architecture. The two Swift files share a compile,
    // so they do not add to the count; main.c is compiled twice for the same reason.
    ASSERT_EQ(2u, swiftCompiles.size()) << plan.errors;

    std::vector<pbxbuild::Tool::Invocation const *> compiles = plan.withLog("CompileC");
    ASSERT_EQ(2u, compiles.size());
    for (auto const *compile : compiles) {
        // The folder name App.swiftmodule goes with the PRODUCT_MODULE_NAME set above. Without
        // this dependency a C compile could start before the module is in place.
        EXPECT_NE(compile->inputDependencies.end(),
            std::find(compile->inputDependencies.begin(), compile->inputDependencies.end(), "/build/Debug/App.swiftmodule/x86_64.swiftmodule"));
    }

    std::vector<pbxbuild::Tool::Invocation const *> copies = plan.withLog("CopySwiftLibs");
    ASSERT_EQ(1u, copies.size()) << plan.errors;
    pbxbuild::Tool::Invocation const *copy = copies.front();
    // One executable is the whole input, although two variants are built.
    EXPECT_EQ(std::vector<std::string>({ "/build/Debug/App.app/Contents/MacOS/App" }), copy->inputs);
    std::vector<std::string> scanned;
    // Writing n + 1 < size() keeps the read of the following argument in range and, unlike size()
    // - 1, cannot wrap around when there are no arguments.
    for (size_t n = 0; n + 1 < copy->arguments.size(); ++n) {
        if (copy->arguments[n] == "--scan-folder") {
            scanned.push_back(copy->arguments[n + 1]);
        }
    }
    // Kit.framework is scanned where it lies in the project folder. libz.dylib is linked too but
    // is no framework, so it adds no folder.
    EXPECT_EQ(std::vector<std::string>({
        "/build/Debug/App.app/Contents/Frameworks",
        "/build/Debug/App.app/Contents/PlugIns",
        "/p/Kit.framework",
    }), scanned);

    /* With the product structure, before nothing else. */
    EXPECT_EQ(plan.withLog("Touch").front()->priority, copy->priority);
}

TEST(SwiftRuntime, EmbeddedContent)
{
    /* A framework that embeds Swift content copies the runtime without a
     * Swift source of its own. */
    Plan plan = PlanApp("SwiftEmbedded", { Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c") }) },
        { { "EMBEDDED_CONTENT_CONTAINS_SWIFT", "YES" } }, "com.apple.product-type.framework");
    // The setting makes the difference: the same C source in a framework without it plans no copy
    // in OnlyForProductsThatNeedIt, and there a tool with the setting plans none either, having no
    // wrapper.
    EXPECT_EQ(1u, plan.withLog("CopySwiftLibs").size()) << plan.errors;
    EXPECT_EQ(std::string::npos, plan.errors.find("error: ")) << plan.errors;
}
