/*
 * Checks what a workspace context holds after loading from a workspace or from a single project.
 * Each test fills the filesystem of its own planning fixture with projects and the files they
 * name, builds the context, then compares its projects, schemes, configuration files and loaded
 * paths with literal values. The files must be added before the context is built, since the
 * context is what reads them. Where load order is not part of the expectation, the lists are
 * sorted before comparison.
 */
#include "PlanningTestSupport.h"

#include <pbxbuild/WorkspaceContext.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using plantest::ProjectSpec;
using plantest::TargetSpec;

namespace {

// Gives a project with one target. References are written relative to the folder that holds the
// project: "../C/C.xcodeproj" in /p/B/B.xcodeproj means /p/C/C.xcodeproj.
ProjectSpec Referencing(std::string const &name, std::vector<std::string> const &references)
{
    ProjectSpec spec;
    spec.projectReferences = references;
    spec.targets.push_back(TargetSpec(name));
    return spec;
}

// Takes its list by value, so sorting leaves the caller's list as it was.
std::vector<std::string> Sorted(std::vector<std::string> list)
{
    std::sort(list.begin(), list.end());
    return list;
}

std::vector<std::string> ProjectPaths(pbxbuild::WorkspaceContext const &context)
{
    std::vector<std::string> paths;
    for (auto const &entry : context.projects()) {
        paths.push_back(entry.first);
    }
    return Sorted(paths);
}

}

TEST(WorkspaceContext, WorkspaceLoadsProjectsInsideGroupsAndSkipsOthers)
{
    plantest::Planning planning;
    // Stops the test here on null, because the environment is dereferenced further down.
    ASSERT_NE(nullptr, planning.buildEnvironment);
    planning.addProject("/ws/App.xcodeproj", Referencing("app", {}));
    planning.filesystem.addDirectory("/ws/Docs");
    planning.filesystem.addFile("/ws/W.xcworkspace/contents.xcworkspacedata", plantest::WorkspaceText(
        "<Group location=\"container:\" name=\"Outer\"><Group location=\"container:\" name=\"Inner\">"
        "<FileRef location=\"container:App.xcodeproj\"></FileRef></Group></Group>"
        "<FileRef location=\"container:Docs\"></FileRef>"));
    /* A scheme of the same name in the workspace and in the project. */
    planning.filesystem.addFile("/ws/W.xcworkspace/xcshareddata/xcschemes/Main.xcscheme", plantest::SchemeText({}, true, true));
    planning.filesystem.addFile("/ws/App.xcodeproj/xcshareddata/xcschemes/Main.xcscheme", plantest::SchemeText({}, true, true));

    auto workspace = xcworkspace::XC::Workspace::Open(&planning.filesystem, "/ws/W.xcworkspace");
    ASSERT_NE(nullptr, workspace);
    // Declared outside the lambda so that the context outlives the capture of standard error,
    // which has to surround its construction.
    std::unique_ptr<pbxbuild::WorkspaceContext> loaded;
    std::string errors = plantest::Stderr([&] {
        loaded.reset(new pbxbuild::WorkspaceContext(pbxbuild::WorkspaceContext::Workspace(
            &planning.filesystem, "tester", planning.buildEnvironment->baseEnvironment(), workspace)));
    });
    /* Every file reference is tried as a project; only the reader speaks. */
    EXPECT_EQ("error: project file /ws/Docs/project.pbxproj is not readable\n", errors);
    pbxbuild::WorkspaceContext const &context = *loaded;

    EXPECT_EQ("/ws", context.basePath());
    // A context opened from a workspace has no single root project, though it did load one.
    EXPECT_EQ(nullptr, context.project());
    EXPECT_EQ(workspace, context.workspace());
    EXPECT_EQ(std::vector<std::string>({ "/ws/App.xcodeproj" }), ProjectPaths(context));
    // The hash comes from the path of the workspace itself, not from its folder or the project in
    // it.
    EXPECT_EQ(pbxbuild::DerivedDataHash::Create("/ws/W.xcworkspace").hash(), context.derivedDataHash().hash());

    // One group belongs to the workspace and one to the project. Both hold "Main", and the lookup
    // below must give the workspace's.
    ASSERT_EQ(2u, context.schemeGroups().size());
    EXPECT_EQ("/ws/W.xcworkspace/xcshareddata/xcschemes/Main.xcscheme", context.scheme("Main")->path());
    EXPECT_EQ(nullptr, context.scheme("Other"));

    // Compared unsorted, so order counts: workspace data, then the project, then the schemes with
    // the workspace's first. The unreadable Docs project is absent.
    EXPECT_EQ(std::vector<std::string>({
        "/ws/W.xcworkspace/contents.xcworkspacedata",
        "/ws/App.xcodeproj/project.pbxproj",
        "/ws/W.xcworkspace/xcshareddata/xcschemes/Main.xcscheme",
        "/ws/App.xcodeproj/xcshareddata/xcschemes/Main.xcscheme",
    }), context.loadedFilePaths());
}

TEST(WorkspaceContext, NestedProjectsLoadOnceEvenInACycle)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    /* A references B and C, B references C and A: C is shared, A-B a cycle. */
    planning.addProject("/p/A.xcodeproj", Referencing("a", { "B/B.xcodeproj", "C/C.xcodeproj" }));
    // "../A.xcodeproj" leads back to /p/A.xcodeproj. A loader that did not recognise it as already
    // loaded would go round A and B without end.
    planning.addProject("/p/B/B.xcodeproj", Referencing("b", { "../C/C.xcodeproj", "../A.xcodeproj" }));
    planning.addProject("/p/C/C.xcodeproj", Referencing("c", {}));

    pbxbuild::WorkspaceContext context = planning.projectContext("/p/A.xcodeproj");
    EXPECT_EQ("/p", context.basePath());
    EXPECT_EQ(std::vector<std::string>({ "/p/A.xcodeproj", "/p/B/B.xcodeproj", "/p/C/C.xcodeproj" }), ProjectPaths(context));
    // C is reached from both A and B, so reading it twice would add a fourth entry and fail here.
    EXPECT_EQ(Sorted({ "/p/A.xcodeproj/project.pbxproj", "/p/B/B.xcodeproj/project.pbxproj", "/p/C/C.xcodeproj/project.pbxproj" }),
        Sorted(context.loadedFilePaths()));

    /* Paths are compared in normalised form on both sides. */
    EXPECT_EQ(context.project(), context.project("/p/B/../A.xcodeproj"));
    // A path that was not loaded gives null.
    EXPECT_EQ(nullptr, context.project("/p/D.xcodeproj"));
}

TEST(WorkspaceContext, BaseConfigurationFilesAreLoadedOnce)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    planning.filesystem.addFile("/p/Base.xcconfig", "A = 1\n");
    ProjectSpec spec = Referencing("a", {});
    // Resolved against the project's folder, giving /p/Base.xcconfig.
    spec.baseConfiguration = "Base.xcconfig";
    planning.addProject("/p/A.xcodeproj", spec);
    ProjectSpec missing = Referencing("b", {});
    missing.baseConfiguration = "Missing.xcconfig";
    planning.addProject("/q/B.xcodeproj", missing);

    pbxbuild::WorkspaceContext context = planning.projectContext("/p/A.xcodeproj");
    /* Debug and Release share the file; each configuration has its entry. */
    ASSERT_EQ(2u, context.configs().size());
    for (auto const &entry : context.configs()) {
        EXPECT_EQ("/p/Base.xcconfig", entry.second.path());
    }

    /* A file that cannot be read is refused, and reported only by the
     * targets that use it. */
    std::unique_ptr<pbxbuild::WorkspaceContext> refusing;
    EXPECT_EQ("", plantest::Stderr([&] { refusing.reset(new pbxbuild::WorkspaceContext(planning.projectContext("/q/B.xcodeproj"))); }));
    EXPECT_TRUE(refusing->configs().empty());
    pbxproj::XC::BuildConfiguration::shared_ptr configuration = refusing->project()->buildConfigurationList()->buildConfigurations().front();
    // A refusal is looked up by configuration and comes back as a pointer to its message, so null
    // must be ruled out before the next line reads it.
    ASSERT_NE(nullptr, refusing->refusedConfig(configuration));
    EXPECT_EQ("unable to read xcconfig file '/q/Missing.xcconfig'", *refusing->refusedConfig(configuration));
    // Null means nothing was refused: this configuration's file was read.
    EXPECT_EQ(nullptr, context.refusedConfig(context.project()->buildConfigurationList()->buildConfigurations().front()));
}
