/*
 * Planning against a catalogue that lacks the tools: each step that cannot
 * be planned says so once, and the rest goes on.
 */

#include "PhaseTestSupport.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/ProductTypeResolver.h>
#include <pbxbuild/Phase/SourcesResolver.h>
#include <pbxbuild/Tool/DittoResolver.h>

#include <gtest/gtest.h>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Project;
using phasetest::Target;

namespace {

/* The target's phase environment, with its specification lookups limited
 * to `domains`. */
pbxbuild::Phase::Environment EnvironmentIn(std::string const &name, Target const &target, std::vector<std::string> const &domains, std::vector<std::pair<std::string, std::string>> const &overrides = {})
{
    Project project;
    project.targets = { target };
    phasetest::Planner &planner = phasetest::SharedPlanner();
    // The text is stored under the same path that the planner derives from the name when it opens
    // the project, so this has to come before the call to environment().
    planner.planning.filesystem.addFile("/p/" + name + ".xcodeproj/project.pbxproj", phasetest::ProjectText(project));
    std::vector<std::pair<std::string, std::string>> settings = { { "SYMROOT", "/build" }, { "OBJROOT", "/obj" } };
    settings.insert(settings.end(), overrides.begin(), overrides.end());
    ext::optional<pbxbuild::Phase::Environment> found;
    // Stderr returns the captured text, so the environment comes out through a variable outside
    // the lambda. The text itself is dropped here, which keeps setup messages out of what the
    // tests compare.
    plantest::Stderr([&] { found = planner.environment(name, target.name, settings); });
    EXPECT_TRUE(found);
    pbxbuild::Target::Environment const &t = found->targetEnvironment();
    // Every part is copied from the full environment except the domains. The product type was
    // already found in the full catalogue and stays usable, while tool lookups made later through
    // this environment see the given domains alone.
    pbxbuild::Target::Environment limited(t.sdk(), t.toolchains(), t.executablePaths(), t.buildRules(), domains, t.buildSystem(),
        t.productType(), t.packageType(), t.environment(), t.variants(), t.architectures(), t.workingDirectory(), t.buildFileDisambiguation());
    return pbxbuild::Phase::Environment(found->buildEnvironment(), found->buildContext(), found->target(), limited);
}

// Makes an empty phase context for calling one resolver directly. The SDK, toolchains and working
// directory come from the target and the search paths are empty; tests add earlier invocations or
// Swift modules themselves before they resolve.
pbxbuild::Phase::Context ContextFor(pbxbuild::Phase::Environment const &environment)
{
    pbxbuild::Target::Environment const &target = environment.targetEnvironment();
    return pbxbuild::Phase::Context(pbxbuild::Tool::Context(target.sdk(), target.toolchains(), target.workingDirectory(),
        pbxbuild::Tool::SearchPaths({}, {}, {}, {})));
}

}

TEST(MissingTools, ProductStructureWarnsOncePerTool)
{
    /* A bundle with an Info.plist file and folders to create, in a
     * catalogue with none of the tools: each tool's own warning, once per
     * request, and no second line of the same words from the step. */
    Target target("Bundle", "com.apple.product-type.bundle");
    pbxbuild::Phase::Environment environment = EnvironmentIn("MissingProduct", target, { "phase-tests" }, { { "INFOPLIST_FILE", "Info.plist" } });
    pbxbuild::Phase::Context context = ContextFor(environment);
    pbxbuild::Tool::Invocation compile;
    // A binary inside the bundle stands in the context as if a link had been planned before, so
    // the product steps find an earlier output to work with.
    compile.outputs = { "/build/Debug/Bundle.bundle/Contents/MacOS/Bundle" };
    context.toolContext().invocations.push_back(compile);

    bool resolved = false;
    std::string errors = plantest::Stderr([&] {
        resolved = pbxbuild::Phase::ProductTypeResolver(environment.targetEnvironment().productType()).resolve(environment, &context);
    });
    // For this product type a missing tool costs a warning and not the whole step, so the resolver
    // still reports success.
    EXPECT_TRUE(resolved);
    // The mkdir line appears twice because folders are requested twice. The complete text is
    // compared, so an extra summary line from the step would fail the test.
    EXPECT_EQ(
        "warning: could not find mkdir tool\n"
        "warning: could not find mkdir tool\n"
        "warning: could not find info plist tool\n"
        "warning: could not find touch tool\n", errors);
    // The count is still that of the invocation added above: none of the missing tools left a
    // half-planned one behind.
    EXPECT_EQ(1u, context.toolContext().invocations.size());
}

TEST(MissingTools, FrameworkWithoutSymlinkTool)
{
    /* The folders are planned, then the step fails before the Info.plist
     * file and the touch. */
    Target target("Foo", "com.apple.product-type.framework");
    target.phases = { Phase("PBXSourcesBuildPhase", { BuildFile("Foo.c", "sourcecode.c.c") }) };
    // Both environments come from the same project text and differ in their domains. The full one
    // serves to fill the folder tool's slot; the limited one is what the step is resolved with.
    pbxbuild::Phase::Environment full = EnvironmentIn("MissingSymlink", target, { "macosx", "macosx-shared", "default" });
    pbxbuild::Phase::Environment environment = EnvironmentIn("MissingSymlink", target, { "phase-tests" });

    pbxbuild::Phase::Context context = ContextFor(environment);
    pbxbuild::Tool::Invocation link;
    link.outputs = { "/build/Debug/Foo.framework/Versions/A/Foo" };
    context.toolContext().invocations.push_back(link);
    /* Folder creation from the full catalogue, already in the slot. */
    ASSERT_NE(nullptr, context.makeDirectoryResolver(full));

    bool resolved = true;
    std::string errors = plantest::Stderr([&] {
        resolved = pbxbuild::Phase::ProductTypeResolver(environment.targetEnvironment().productType()).resolve(environment, &context);
    });
    // Unlike the bundle above, a framework needs its links between versions, so the missing
    // symlink tool makes the step fail.
    EXPECT_FALSE(resolved);
    EXPECT_EQ("warning: could not find symlink tool\n", errors);
    // Index 0 is the link added by the test and index 1 the folder. A total of two shows that
    // nothing was planned after the failure, and the assertion guards the index below.
    ASSERT_EQ(2u, context.toolContext().invocations.size());
    EXPECT_EQ("MkDir /build/Debug/Foo.framework/Versions/A", context.toolContext().invocations[1].logMessage);
}

TEST(MissingTools, SourcesWithoutCompiler)
{
    Target target("Tool");
    target.phases = { Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c") }) };
    pbxbuild::Phase::Environment environment = EnvironmentIn("MissingCompiler", target, { "phase-tests" });
    phasetest::Plan plan;
    // The whole plan is created here and not one resolver, because the link error follows from the
    // sources failure. The plan is filled by hand since the shared planner's own plan() would use
    // the full catalogue.
    plan.errors = plantest::Stderr([&] {
        pbxbuild::Phase::PhaseInvocations invocations = pbxbuild::Phase::PhaseInvocations::Create(environment, environment.target());
        plan.invocations = invocations.invocations();
        plan.complete = invocations.complete();
    });
    EXPECT_EQ(0u, plan.invocations.size());
    // A plan with failed steps is still returned, and complete() is what tells a caller that parts
    // of it are missing.
    EXPECT_FALSE(plan.complete);
    EXPECT_NE(std::string::npos, plan.errors.find("error: unable to resolve sources\n")) << plan.errors;
    // The two lines are searched as one string, so the reason must come directly before the step
    // that gave up because of it.
    EXPECT_NE(std::string::npos, plan.errors.find("error: couldn't get linker tools\nerror: unable to resolve linking\n")) << plan.errors;
}

TEST(SwiftModules, CopiedIntoTheProductAndAwaitedByCompiles)
{
    // The folder is where the Swift modules are expected: in the versioned Modules folder for a
    // framework, directly in the build folder for a tool.
    struct Case {
        std::string name;
        std::string productType;
        std::string folder;
    };
    for (Case const &c : std::vector<Case>{
        { "Framework", "com.apple.product-type.framework", "/build/Debug/Foo.framework/Versions/A/Modules" },
        { "Tool", "com.apple.product-type.tool", "/build/Debug" },
    }) {
        Target target("Foo", c.productType);
        target.phases = { Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c") }) };
        pbxbuild::Phase::Environment environment = EnvironmentIn("SwiftModules" + c.name, target, { "macosx", "macosx-shared", "default" });
        pbxbuild::Phase::Context context = ContextFor(environment);

        /* What a Swift compile of the phase would have recorded. */
        context.toolContext().swiftModuleInfo.push_back(pbxbuild::Tool::SwiftModuleInfo("armv7", "Foo", "/tmp/Foo.swiftmodule", "/tmp/Foo.swiftdoc", "/tmp/Foo-Swift.h", true));
        // The last argument differs between the two entries, and with it the expected copies: the
        // entry with true gets its Foo-Swift.h copied into the derived sources, this one does not.
        // That gives three copies for the first and two for the second.
        context.toolContext().swiftModuleInfo.push_back(pbxbuild::Tool::SwiftModuleInfo("x86_64", "Foo", "/tmp/x/Foo.swiftmodule", "/tmp/x/Foo.swiftdoc", "/tmp/x/Foo-Swift.h", false));

        // The target has one phase and it is a sources phase, so the cast holds. Calling its
        // resolver directly is what allows the module entries to be put in the context beforehand.
        auto buildPhase = std::static_pointer_cast<pbxproj::PBX::SourcesBuildPhase>(environment.target()->buildPhases().front());
        bool resolved = false;
        std::string errors = plantest::Stderr([&] { resolved = pbxbuild::Phase::SourcesResolver(buildPhase).resolve(environment, &context); });
        ASSERT_TRUE(resolved) << errors;

        std::string derived = "/obj/SwiftModules" + c.name + ".build/Debug/Foo.build/DerivedSources";
        // The file names follow the architecture of the module but not letter for letter: armv7
        // becomes arm, while x86_64 stays. The order is that of the entries, then module,
        // documentation and header within an entry.
        std::vector<std::string> copies = {
            c.folder + "/Foo.swiftmodule/arm.swiftmodule",
            c.folder + "/Foo.swiftmodule/arm.swiftdoc",
            derived + "/Foo-Swift.h",
            c.folder + "/Foo.swiftmodule/x86_64.swiftmodule",
            c.folder + "/Foo.swiftmodule/x86_64.swiftdoc",
        };
        std::vector<std::string> outputs;
        // Each entry records the copies planned for it. Joined in entry order they must equal the
        // list exactly, so a missing, extra or reordered copy is noticed.
        for (pbxbuild::Tool::SwiftModuleInfo const &module : context.toolContext().swiftModuleInfo) {
            outputs.insert(outputs.end(), module.outputs.begin(), module.outputs.end());
        }
        EXPECT_EQ(copies, outputs) << c.name;

        size_t compiles = 0;
        for (pbxbuild::Tool::Invocation const &invocation : context.toolContext().invocations) {
            if (invocation.waitsForSwiftModules) {
                compiles++;
                std::vector<std::string> const &dependencies = invocation.inputDependencies;
                // The copies have to be the last dependencies. With seven dependencies and five
                // copies the last five are compared, and the size check keeps the iterator from
                // moving before the beginning.
                ASSERT_GE(dependencies.size(), copies.size());
                EXPECT_EQ(copies, std::vector<std::string>(dependencies.end() - copies.size(), dependencies.end())) << c.name;
            }
        }
        // The phase has one source. Counting it matters because the loop above would pass without
        // a single check if no invocation were marked as waiting.
        EXPECT_EQ(1u, compiles) << c.name;
    }
}

TEST(ModuleMaps, DefinedModuleWithoutUmbrellaHeader)
{
    Target target("Foo", "com.apple.product-type.framework");
    target.phases = { Phase("PBXSourcesBuildPhase", { BuildFile("main.c", "sourcecode.c.c") }) };
    phasetest::Project project;
    project.targets = { target };
    phasetest::Plan plan = phasetest::SharedPlanner().plan("NoUmbrella", project, "Foo", { { "DEFINES_MODULE", "YES" } });
    EXPECT_NE(std::string::npos, plan.errors.find("warning: target defines module, but has no umbrella header\n")) << plan.errors;
    // The missing umbrella header is only a warning: the source is still compiled.
    EXPECT_EQ(1u, plan.withLog("CompileC").size());

    // A separate project name gives this plan its own folder below /obj, which the path check
    // further down relies on. With a module map supplied no umbrella header is asked for, so the
    // errors must be empty.
    phasetest::Plan mapped = phasetest::SharedPlanner().plan("OwnModuleMap", project, "Foo", {
        { "DEFINES_MODULE", "YES" }, { "MODULEMAP_FILE", "/p/Foo.modulemap" }, { "MODULEMAP_PRIVATE_FILE", "/p/Foo.private.modulemap" },
    });
    EXPECT_EQ("", mapped.errors);
    std::vector<std::string> copies;
    // The copies take fixed names in the product whatever the source file is called: Foo.modulemap
    // ends up as module.modulemap, and the private one likewise.
    for (auto const *invocation : mapped.withLog("Ditto")) {
        copies.insert(copies.end(), invocation->outputs.begin(), invocation->outputs.end());
    }
    EXPECT_EQ(std::vector<std::string>({
        "/build/Debug/Foo.framework/Versions/A/Modules/module.modulemap",
        "/build/Debug/Foo.framework/Versions/A/Modules/module.private.modulemap",
    }), copies);
    /* Both written below the target's intermediates first. */
    size_t written = 0;
    for (pbxbuild::Tool::AuxiliaryFile const &file : mapped.auxiliaryFiles) {
        if (file.path.find("modulemap") != std::string::npos) {
            // A position of 0 means that the path begins with this folder, not merely that it
            // contains it.
            EXPECT_EQ(0u, file.path.find("/obj/OwnModuleMap.build/Debug/Foo.build/")) << file.path;
            written++;
        }
    }
    EXPECT_EQ(2u, written);
}
