/*
 * Checks which targets the resolver puts into a build graph, and which target follows which, for
 * builds with a scheme and for legacy builds without one. A test describes its projects as specs,
 * the fixture writes them to an in-memory filesystem, makes a build context and runs the resolver
 * while stderr is captured. The resulting graph is flattened into a map of names so that it can be
 * compared with a literal. Warnings are compared as exact text, so their wording and order are
 * part of what is tested. Projects have to be added before a context is made from them.
 */
#include "PlanningTestSupport.h"

#include <pbxbuild/Build/DependencyResolver.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

using plantest::ProjectSpec;
using plantest::SchemeEntry;
using plantest::TargetSpec;
using TargetGraph = pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>;

namespace {

/* Each target's name and the names of the targets it follows. */
std::map<std::string, std::set<std::string>> Edges(TargetGraph const &graph)
{
    // Names replace the shared pointers here because a test has no pointers to compare with. Two
    // targets of the same name would merge into one entry, so the specs give each target its own
    // name, across projects too.
    std::map<std::string, std::set<std::string>> edges;
    for (pbxproj::PBX::Target::shared_ptr const &target : graph.nodes()) {
        // Indexing creates the entry even when the target follows nothing. A lone target therefore
        // appears as { "A", {} }, and a test can tell it from a target that is absent from the
        // graph.
        std::set<std::string> &names = edges[target->name()];
        for (pbxproj::PBX::Target::shared_ptr const &dependency : graph.adjacent(target)) {
            names.insert(dependency->name());
        }
    }
    return edges;
}

class DependencyResolver : public ::testing::Test {
protected:
    // googletest makes a new fixture object for every test, so projects added in one test are not
    // seen by another. Within a test the filesystem is kept, which lets a table loop write the
    // same project path again with another spec.
    plantest::Planning planning;

    void SetUp() override
    {
        // The helpers below dereference this pointer without a check. A fatal failure in SetUp
        // makes googletest skip the test body, so they are not reached when it is null.
        ASSERT_NE(nullptr, planning.buildEnvironment);
    }

    /* The graph of the scheme "Main" of /p/App.xcodeproj, and what it printed. */
    TargetGraph scheme(ProjectSpec const &spec, std::vector<SchemeEntry> const &entries, bool parallel, bool implicit, std::string *errors)
    {
        // The project and its scheme must both be in the filesystem before the workspace context
        // is loaded from it. Both paths are fixed, so a later call in the same test replaces what
        // an earlier one wrote.
        planning.addProject("/p/App.xcodeproj", spec);
        planning.filesystem.addFile("/p/App.xcodeproj/xcshareddata/xcschemes/Main.xcscheme", plantest::SchemeText(entries, parallel, implicit));
        pbxbuild::WorkspaceContext workspaceContext = planning.projectContext("/p/App.xcodeproj");
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns a graph. This check records a failure but lets the code go on to front().
        EXPECT_EQ(1u, workspaceContext.schemeGroups().size());
        pbxbuild::Build::Context context(workspaceContext, workspaceContext.scheme("Main"), workspaceContext.schemeGroups().front(), "build", "Debug", false, {});
        // Declared outside the lambda because the capture helper hands back the printed text; the
        // graph has to leave by reference.
        TargetGraph graph;
        *errors = plantest::Stderr([&] {
            graph = pbxbuild::Build::DependencyResolver(*planning.buildEnvironment).resolveSchemeDependencies(context);
        });
        return graph;
    }

    // Resolves without a scheme. The project at `bundle` must have been added by the caller.
    // `names` has three meaningful states: absent, empty and filled, and `unmatched` may be left
    // null by callers that do not look at it.
    TargetGraph legacy(
        std::string const &bundle,
        bool allTargets,
        ext::optional<std::vector<std::string>> const &names,
        std::string *errors,
        std::vector<std::string> *unmatched = nullptr)
    {
        pbxbuild::Build::Context context = planning.buildContext(planning.projectContext(bundle));
        TargetGraph graph;
        *errors = plantest::Stderr([&] {
            graph = pbxbuild::Build::DependencyResolver(*planning.buildEnvironment).resolveLegacyDependencies(context, allTargets, names, unmatched);
        });
        return graph;
    }
};

// The product has the same name as the target, and `dependencies` lists names of targets in the
// same project. The product type stays at the default of TargetSpec.
TargetSpec Tool(std::string const &name, std::vector<std::string> const &dependencies = {})
{
    TargetSpec target(name);
    target.product = name;
    target.dependencies = dependencies;
    return target;
}

// The product name is derived from the target name, "Core" giving "libCore.a". Listing that file
// in another target's frameworks is what creates an implicit dependency in the tests below.
TargetSpec Library(std::string const &name)
{
    TargetSpec target(name);
    target.productType = "com.apple.product-type.library.static";
    target.product = "lib" + name + ".a";
    return target;
}

SchemeEntry Entry(std::string const &name)
{
    // The identifier is "T_" followed by the target name, the form by which scheme entries and
    // remote dependencies refer to the targets of a spec. The plain name comes last and serves as
    // the fallback.
    return SchemeEntry { "App.xcodeproj", "T_" + name, name };
}

}

// Compares sequential with parallel schemes. In a sequential one a target follows the targets
// finished before it, on top of its own dependencies; in a parallel one just the dependency edges
// remain.
TEST_F(DependencyResolver, SchemeModes)
{
    ProjectSpec spec;
    // C depends on B, so an entry for C brings B into the graph without an entry of its own. With
    // the sequential entries A and C, A is done first, B then follows A, and C follows both A and
    // B.
    spec.targets = { Tool("A"), Tool("B"), Tool("C", { "B" }) };
    struct Case {
        std::string name;
        std::vector<SchemeEntry> entries;
        bool parallel;
        std::map<std::string, std::set<std::string>> edges;
    };
    // The entry is complete and would resolve, but the flag takes it out of this build. B must
    // then be missing as a node, not merely lack edges.
    SchemeEntry notForRunning = Entry("B");
    notForRunning.buildForRunning = false;
    // No target has this identifier, so the match has to come from the name "B". No warning is
    // expected, since the entry does resolve in the end.
    SchemeEntry byName { "App.xcodeproj", "UNKNOWN", "B" };
    std::vector<Case> cases = {
        { "sequential chain", { Entry("A"), Entry("B") }, false, { { "A", {} }, { "B", { "A" } } } },
        { "parallel", { Entry("A"), Entry("B") }, true, { { "A", {} }, { "B", {} } } },
        { "sequential follows every finished target", { Entry("A"), Entry("C") }, false,
          { { "A", {} }, { "B", { "A" } }, { "C", { "A", "B" } } } },
        { "parallel keeps dependency edges only", { Entry("C"), Entry("A") }, true, { { "A", {} }, { "B", {} }, { "C", { "B" } } } },
        { "not built for running", { Entry("A"), notForRunning }, true, { { "A", {} } } },
        { "found by blueprint name", { byName }, true, { { "B", {} } } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::string errors;
        EXPECT_EQ(c.edges, Edges(scheme(spec, c.entries, c.parallel, true, &errors)));
        EXPECT_EQ("", errors);
    }
}

TEST_F(DependencyResolver, SchemeWarningsAndErrors)
{
    ProjectSpec spec;
    spec.targets = { Tool("A") };
    std::string errors;
    // The first entry names a known project but no target in it; the second names a project the
    // workspace does not hold, although its target identifier exists in App. Each is skipped with
    // its own warning, and the second is still examined after the first has failed.
    EXPECT_TRUE(scheme(spec, { SchemeEntry { "App.xcodeproj", "NONE", "Missing" }, SchemeEntry { "Other.xcodeproj", "T_A", "A" } }, true, true, &errors)
        .nodes().empty());
    EXPECT_EQ("warning: couldn't find buildable reference for build action entry 'Missing'\n"
              "warning: couldn't find project in workspace for build action entry\n", errors);

    // This context has no scheme. It loads the project that the call to scheme() above left in the
    // filesystem, so the two halves of the test cannot change places.
    pbxbuild::Build::Context noScheme = planning.buildContext(planning.projectContext("/p/App.xcodeproj"));
    errors = plantest::Stderr([&] {
        EXPECT_TRUE(pbxbuild::Build::DependencyResolver(*planning.buildEnvironment).resolveSchemeDependencies(noScheme).nodes().empty());
    });
    EXPECT_EQ("error: scheme not available\n", errors);
}

TEST_F(DependencyResolver, ImplicitDependenciesThroughProductNames)
{
    ProjectSpec spec;
    TargetSpec app = Tool("App");
    // libCore.a is the product of the Core target. libz.dylib is the product of no target here and
    // must be passed over silently, as a system library would be.
    app.frameworks = { "libCore.a", "libz.dylib" };
    spec.targets = { app, Library("Core") };
    for (bool implicit : { false, true }) {
        SCOPED_TRACE(implicit);
        std::string errors;
        // With implicit dependencies off, Core is not a node at all: no entry names it and nothing
        // else leads to it.
        std::map<std::string, std::set<std::string>> expected = { { "App", {} } };
        if (implicit) {
            expected = { { "App", { "Core" } }, { "Core", {} } };
        }
        EXPECT_EQ(expected, Edges(scheme(spec, { Entry("App") }, true, implicit, &errors)));
        EXPECT_EQ("", errors);
    }
}

TEST_F(DependencyResolver, LegacyChoosesTargetsInProjectOrder)
{
    ProjectSpec spec;
    // X comes first, so it is the target chosen when neither names nor the all-targets flag are
    // given. Z is listed after Y, which depends on it, so Z can enter the graph through that edge
    // as well as by being chosen.
    spec.targets = { Tool("X"), Tool("Y", { "Z" }), Tool("Z") };
    planning.addProject("/p/App.xcodeproj", spec);
    struct Case {
        std::string name;
        bool allTargets;
        // An absent list and an empty one differ: nullopt falls back to the first target, X, while
        // an empty list chooses nothing and gives an empty graph.
        ext::optional<std::vector<std::string>> names;
        std::map<std::string, std::set<std::string>> edges;
        std::vector<std::string> unmatched;
    };
    std::vector<Case> cases = {
        { "first target", false, ext::nullopt, { { "X", {} } }, {} },
        { "all targets", true, ext::nullopt, { { "X", {} }, { "Y", { "Z" } }, { "Z", {} } }, {} },
        { "named", false, std::vector<std::string>({ "Y", "X" }), { { "X", {} }, { "Y", { "Z" } }, { "Z", {} } }, {} },
        { "empty list", false, std::vector<std::string>(), {}, {} },
        { "unknown names are reported", false, std::vector<std::string>({ "W", "X", "V" }), { { "X", {} } }, { "W", "V" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        std::string errors;
        std::vector<std::string> unmatched;
        EXPECT_EQ(c.edges, Edges(legacy("/p/App.xcodeproj", c.allTargets, c.names, &errors, &unmatched)));
        EXPECT_EQ("", errors);
        // Unknown names come back in the order they were asked for, W before V, and the known name
        // between them is still resolved. They are returned to the caller and nothing is printed
        // about them.
        EXPECT_EQ(c.unmatched, unmatched);
    }
}

TEST_F(DependencyResolver, LegacyRefusesAWorkspace)
{
    // A default spec is enough, because the resolver is expected to refuse the workspace before
    // the targets of its projects matter.
    planning.addProject("/ws/App.xcodeproj", ProjectSpec());
    planning.filesystem.addFile("/ws/W.xcworkspace/contents.xcworkspacedata",
        plantest::WorkspaceText("<FileRef location=\"container:App.xcodeproj\"></FileRef>"));
    auto workspace = xcworkspace::XC::Workspace::Open(&planning.filesystem, "/ws/W.xcworkspace");
    ASSERT_NE(nullptr, workspace);
    pbxbuild::Build::Context context = planning.buildContext(pbxbuild::WorkspaceContext::Workspace(
        &planning.filesystem, "tester", planning.buildEnvironment->baseEnvironment(), workspace));
    std::string errors = plantest::Stderr([&] {
        // Even a request for all targets yields an empty graph, together with one error line.
        EXPECT_TRUE(pbxbuild::Build::DependencyResolver(*planning.buildEnvironment).resolveLegacyDependencies(context, true, ext::nullopt).nodes().empty());
    });
    EXPECT_EQ("error: cannot resolve legacy dependencies for workspace\n", errors);
}

// Resolving must end on cyclic input and keep the cycle in the graph. Nothing is printed at that
// stage; the cycle shows when ordered() returns no value.
TEST_F(DependencyResolver, CyclesEndAndAreReportedByTheOrder)
{
    struct Case {
        std::string name;
        ProjectSpec spec;
    };
    ProjectSpec mutual;
    mutual.targets = { Tool("A", { "B" }), Tool("B", { "C" }), Tool("C", { "A" }) };
    ProjectSpec self;
    TargetSpec copiesItself = Library("A");
    // The library links its own product, so looking up libA.a leads back to A and makes an edge
    // from A to itself, a cycle of one node.
    copiesItself.frameworks = { "libA.a" };
    self.targets = { copiesItself };
    std::vector<Case> cases = { { "three targets", mutual }, { "own product", self } };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        planning.addProject("/p/App.xcodeproj", c.spec);
        std::string errors;
        TargetGraph graph = legacy("/p/App.xcodeproj", true, ext::nullopt, &errors);
        EXPECT_EQ("", errors);
        // Every target is present once: three for the mutual cycle, one for the library that
        // follows itself.
        EXPECT_EQ(c.spec.targets.size(), graph.nodes().size());
        EXPECT_FALSE(graph.ordered());

        /* The sequential chain keeps the cycle too. */
        graph = scheme(c.spec, { Entry("A") }, false, true, &errors);
        EXPECT_EQ("", errors);
        EXPECT_EQ(c.spec.targets.size(), graph.nodes().size());
        EXPECT_FALSE(graph.ordered());
    }
}

// A walk that followed every path would not finish in practical time, so this test ending at all
// shows that visited targets are remembered.
TEST_F(DependencyResolver, SharedDependenciesAreWalkedOnce)
{
    /* Forty levels of diamonds: every target of a level depends on both
     * targets of the next, so there are 2^40 paths to the bottom. */
    ProjectSpec spec;
    int const levels = 40;
    for (int level = 0; level < levels; ++level) {
        std::vector<std::string> next;
        // The last level, 39, has no level below it, and its targets get an empty dependency list.
        if (level + 1 < levels) {
            next = { "L" + std::to_string(level + 1) + "a", "L" + std::to_string(level + 1) + "b" };
        }
        spec.targets.push_back(Tool("L" + std::to_string(level) + "a", next));
        spec.targets.push_back(Tool("L" + std::to_string(level) + "b", next));
    }
    /* A dependency that cannot be resolved warns once, not once per path. */
    spec.targets.back().remoteDependencies = { plantest::RemoteDependency { "Gone.xcodeproj", "T_gone", "gone" } };
    planning.addProject("/p/App.xcodeproj", spec);

    std::string errors;
    TargetGraph graph = legacy("/p/App.xcodeproj", false, std::vector<std::string>({ "L0a" }), &errors);
    // The failing dependency belongs to L39b, which both L38a and L38b depend on. One line of
    // output shows that the target was examined a single time.
    EXPECT_EQ("warning: was not able to load target for explicit dependency gone\n", errors);
    // L0a reaches both targets of the 39 levels below it, and nothing leads to L0b: 1 + 2 * 39 =
    // 79 = 2 * 40 - 1.
    EXPECT_EQ(static_cast<size_t>(2 * levels - 1), graph.nodes().size());
    ext::optional<std::vector<pbxproj::PBX::Target::shared_ptr>> order = graph.ordered();
    ASSERT_TRUE(order);
    // L0a depends on all other nodes directly or through others, so any valid order has to end
    // with it.
    EXPECT_EQ("L0a", order->back()->name());
}

TEST_F(DependencyResolver, ProxiesIntoOtherProjects)
{
    ProjectSpec library;
    // Core is reached through its product and gen through its target identifier, so both kinds of
    // reference into another project are covered.
    library.targets = { Library("Core"), Tool("gen") };
    planning.addProject("/p/Lib/Lib.xcodeproj", library);

    ProjectSpec app;
    TargetSpec tool = Tool("App");
    tool.remoteDependencies = {
        plantest::RemoteDependency { "Lib/Lib.xcodeproj", "T_gen", "gen" },
        plantest::RemoteDependency { "Lib/Lib.xcodeproj", "T_missing", "missing" },
    };
    tool.remoteFrameworks = {
        plantest::RemoteDependency { "Lib/Lib.xcodeproj", "P_Core", "libCore.a" },
        plantest::RemoteDependency { "Lib/Lib.xcodeproj", "P_none", "libNone.a" },
    };
    app.targets = { tool };
    planning.addProject("/p/App.xcodeproj", app);

    std::string errors;
    TargetGraph graph = legacy("/p/App.xcodeproj", true, ext::nullopt, &errors);
    // Core and gen are nodes although they belong to Lib. The two references that cannot be
    // resolved add neither a node nor an edge, and they do not stop the good ones.
    std::map<std::string, std::set<std::string>> expected = { { "App", { "Core", "gen" } }, { "Core", {} }, { "gen", {} } };
    EXPECT_EQ(expected, Edges(graph));
    // The missing product gives two lines, one from looking up its identifier and one from the
    // dependency that needed it. The missing target gives one. Frameworks are reported ahead of
    // explicit dependencies.
    EXPECT_EQ("warning: not able to resolve product identifier P_none in project Lib\n"
              "warning: was not able to load target for implicit dependency libNone.a (from libNone.a)\n"
              "warning: was not able to load target for explicit dependency missing\n", errors);
}
