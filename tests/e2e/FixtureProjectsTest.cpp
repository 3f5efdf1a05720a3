/*
 * The hand-written projects under tests/fixtures/projects/Calc: a workspace
 * of two projects, a static library and a tool that links it through a
 * reference proxy, a dynamic library, an aggregate target, a shared scheme
 * and a base configuration file. They must load without a word on standard
 * error, resolve their targets in dependency order, and be C that the
 * system's own compiler builds.
 */

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/DependencyResolver.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxbuild/WorkspaceContext.h>
#include <libutil/DefaultFilesystem.h>
#include <pbxproj/PBX/Project.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>
#include <xcscheme/SchemeGroup.h>
#include <xcscheme/XC/Scheme.h>
#include <xcworkspace/XC/Workspace.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using TargetGraph = pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>;

namespace {

// The path has no trailing slash, so callers add their own, as in CalcDir() + "/Calc.xcworkspace".
std::string CalcDir()
{
    return testsupport::FixturesDir() + "/projects/Calc";
}

/* What `body` wrote to standard error. */
std::string Stderr(std::function<void()> const &body)
{
    // Capturing redirects the descriptor itself, so text still buffered from before would
    // otherwise land in the captured output. The flush after `body` likewise gets its last text in
    // before the capture ends.
    fflush(stderr);
    // gtest allows one capture of standard error at a time, so `body` must not call Stderr again,
    // directly or through a helper such as setting().
    testing::internal::CaptureStderr();
    body();
    fflush(stderr);
    return testing::internal::GetCapturedStderr();
}

/* The names of the targets in the order a build takes them. */
std::vector<std::string> OrderedNames(TargetGraph const &graph)
{
    std::vector<std::string> names;
    // No order exists when targets depend on each other in a circle. That is recorded as a failure
    // and gives an empty list, on which the callers' checks of the count then stop the test.
    ext::optional<std::vector<pbxproj::PBX::Target::shared_ptr>> ordered = graph.ordered();
    if (!ordered) {
        ADD_FAILURE() << "target graph has a cycle";
        return names;
    }
    for (pbxproj::PBX::Target::shared_ptr const &target : *ordered) {
        names.push_back(target->name());
    }
    return names;
}

// A name that is not in the list gives names.size(), one past the last index. That is why
// comparing the result with names.size() serves as a test of membership: with three names, a
// present one gives 0 to 2 and a missing one 3.
size_t Position(std::vector<std::string> const &names, std::string const &name)
{
    return size_t(std::find(names.begin(), names.end(), name) - names.begin());
}

// Gives each test a build environment made from a fixed user and fixed variables, and helpers that
// open the projects from disk through it. SetUp fills `buildEnvironment` first; the context
// helpers and setting() dereference it without a check. The helpers that open something hand back
// what was written to standard error, so each test decides whether text there is a failure.
class FixtureProjects : public ::testing::Test {
protected:
    libutil::DefaultFilesystem filesystem;
    // A made-up user keeps user-dependent results the same whoever runs the tests. Its name is
    // also what the workspace contexts are opened for.
    process::MemoryUser user { "501", "tester", "20", "staff", std::string("/home/tester") };
    // The variables are listed here instead of being taken from the real process. DEVELOPER_DIR
    // points into the fixtures, so the tests name their own developer folder and not one installed
    // on the machine.
    process::MemoryContext processContext { "/usr/bin/zendrel", "/", {}, {
        { "DEVELOPER_DIR", testsupport::FixturesDir() + "/developer" },
        { "HOME", "/home/tester" },
        { "PATH", "/usr/bin:/bin" },
        { "USER", "tester" },
    } };
    // Null until SetUp has succeeded.
    std::unique_ptr<pbxbuild::Build::Environment> buildEnvironment;

    void SetUp() override
    {
        // The text captured here is only shown when no environment could be made; by itself it
        // does not fail the test.
        std::string errors = Stderr([&] {
            auto environment = pbxbuild::Build::Environment::Default(&user, &processContext, &filesystem);
            if (environment) {
                buildEnvironment.reset(new pbxbuild::Build::Environment(*environment));
            }
        });
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null
        // `buildEnvironment`.
        ASSERT_NE(nullptr, buildEnvironment) << errors;
    }

    // Opens the workspace from disk and then loads its context, both under one capture, so
    // `*errors` holds the messages of both steps. Whatever it held before is replaced.
    pbxbuild::WorkspaceContext workspaceContext(std::string *errors)
    {
        // Declared outside the lambda so that the workspace and its context outlive the capture.
        std::shared_ptr<xcworkspace::XC::Workspace> workspace;
        ext::optional<pbxbuild::WorkspaceContext> context;
        *errors = Stderr([&] {
            workspace = xcworkspace::XC::Workspace::Open(&filesystem, CalcDir() + "/Calc.xcworkspace");
            if (workspace != nullptr) {
                context = pbxbuild::WorkspaceContext::Workspace(&filesystem, user.userName(), buildEnvironment->baseEnvironment(), workspace);
            }
        });
        EXPECT_NE(nullptr, workspace);
        return *context;
    }

    // Like workspaceContext, but starts from a single project. `bundle` is relative to the Calc
    // folder, as in "CalcTool/CalcTool.xcodeproj".
    pbxbuild::WorkspaceContext projectContext(std::string const &bundle, std::string *errors)
    {
        pbxproj::PBX::Project::shared_ptr project;
        ext::optional<pbxbuild::WorkspaceContext> context;
        *errors = Stderr([&] {
            project = pbxproj::PBX::Project::Open(&filesystem, CalcDir() + "/" + bundle);
            if (project != nullptr) {
                context = pbxbuild::WorkspaceContext::Project(&filesystem, user.userName(), buildEnvironment->baseEnvironment(), project);
            }
        });
        EXPECT_NE(nullptr, project) << bundle;
        return *context;
    }

    /* The resolved value of `name` for the target `targetName` of the context. */
    std::string setting(pbxbuild::Build::Context const &context, std::string const &targetName, std::string const &name)
    {
        // Looks through every project of the context, not just the one that was opened, so a
        // context made from CalcTool also answers for CalcKit. The first target with the name
        // wins.
        for (auto const &entry : context.workspaceContext().projects()) {
            for (pbxproj::PBX::Target::shared_ptr const &target : entry.second->targets()) {
                if (target->name() != targetName) {
                    continue;
                }
                ext::optional<pbxbuild::Target::Environment> environment;
                std::string errors = Stderr([&] {
                    environment = context.targetEnvironment(*buildEnvironment, target);
                });
                // Text on standard error fails the test but does not stop the lookup, so the value
                // is still compared by the caller.
                EXPECT_EQ("", errors) << targetName;
                if (!environment) {
                    ADD_FAILURE() << "no environment for " << targetName;
                    return "";
                }
                return environment->environment().resolve(name);
            }
        }
        // An empty string is also a value some tests expect, as for HEADER_SEARCH_PATHS, so this
        // failure is what tells a missing target from an empty setting.
        ADD_FAILURE() << "no target " << targetName;
        return "";
    }
};

}

// Opens each project by itself, without a workspace or build environment around it, so a failure
// here points at the project file or its parser and not at dependency resolution.
TEST_F(FixtureProjects, ProjectsLoadSilently)
{
    struct Case {
        char const *bundle;
        std::vector<std::string> targets;
        std::vector<std::string> configurations;
    };
    Case const cases[] = {
        { "CalcKit/CalcKit.xcodeproj", { "CalcKit", "CalcShared" }, { "Debug", "Release" } },
        { "CalcTool/CalcTool.xcodeproj", { "calc", "All" }, { "Debug", "Release" } },
    };
    for (Case const &entry : cases) {
        SCOPED_TRACE(entry.bundle);
        pbxproj::PBX::Project::shared_ptr project;
        std::string errors = Stderr([&] {
            project = pbxproj::PBX::Project::Open(&filesystem, CalcDir() + "/" + entry.bundle);
        });
        ASSERT_NE(nullptr, project);
        EXPECT_EQ("", errors);

        std::vector<std::string> targets;
        for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
            targets.push_back(target->name());
        }
        // Vectors compare in order, so this also pins which target comes first.
        // AggregateTargetReachesEveryProductThroughProxies relies on "calc" being first in
        // CalcTool when it names no target.
        EXPECT_EQ(entry.targets, targets);

        ASSERT_NE(nullptr, project->buildConfigurationList());
        std::vector<std::string> configurations;
        for (auto const &configuration : project->buildConfigurationList()->buildConfigurations()) {
            configurations.push_back(configuration->name());
        }
        EXPECT_EQ(entry.configurations, configurations);
        EXPECT_EQ("Release", project->buildConfigurationList()->defaultConfigurationName());
    }
}

TEST_F(FixtureProjects, WorkspaceHoldsBothProjectsAndTheSharedScheme)
{
    std::string errors;
    pbxbuild::WorkspaceContext context = workspaceContext(&errors);
    EXPECT_EQ("", errors);
    ASSERT_NE(nullptr, context.workspace());
    EXPECT_EQ("Calc", context.workspace()->name());

    std::vector<std::string> projects;
    for (auto const &entry : context.projects()) {
        projects.push_back(entry.second->name());
    }
    // Sorted so that the check does not depend on the order in which the context holds its
    // projects.
    std::sort(projects.begin(), projects.end());
    EXPECT_EQ(std::vector<std::string>({ "CalcKit", "CalcTool" }), projects);

    std::shared_ptr<xcscheme::XC::Scheme> scheme = context.scheme("Calc");
    ASSERT_NE(nullptr, scheme);
    EXPECT_EQ("Calc", scheme->name());

    /* The base configuration file is among the files that the build reads. */
    std::vector<std::string> loaded = context.loadedFilePaths();
    EXPECT_NE(loaded.end(), std::find_if(loaded.begin(), loaded.end(), [](std::string const &path) {
        // 18 is the length of "/CalcTool.xcconfig", slash included, so only a whole file name
        // matches. The size is tested first because size() - 18 is unsigned and would wrap around
        // for a shorter path.
        return path.size() > 18 && path.compare(path.size() - 18, 18, "/CalcTool.xcconfig") == 0;
    }));
}

TEST_F(FixtureProjects, SchemeBuildsTheLibraryFirst)
{
    std::string errors;
    pbxbuild::WorkspaceContext workspace = workspaceContext(&errors);
    ASSERT_EQ("", errors);
    std::shared_ptr<xcscheme::SchemeGroup> group;
    std::shared_ptr<xcscheme::XC::Scheme> scheme;
    // The build context takes the scheme together with the group it came from, so the groups are
    // searched one by one instead of asking the workspace for the scheme, as the test above does.
    // If several groups had a "Calc", the last would be used.
    for (std::shared_ptr<xcscheme::SchemeGroup> const &candidate : workspace.schemeGroups()) {
        if (std::shared_ptr<xcscheme::XC::Scheme> found = candidate->scheme("Calc")) {
            group = candidate;
            scheme = found;
        }
    }
    ASSERT_NE(nullptr, scheme);

    pbxbuild::Build::Context context(workspace, scheme, group, "build", "Debug", true, {});
    TargetGraph graph;
    errors = Stderr([&] {
        graph = pbxbuild::Build::DependencyResolver(*buildEnvironment).resolveSchemeDependencies(context);
    });
    EXPECT_EQ("", errors);
    std::vector<std::string> names = OrderedNames(graph);
    // One fewer than the aggregate target's build below, which also has "All". This is fatal and
    // prints the names, since the positions mean little when the count is wrong.
    ASSERT_EQ(3u, names.size()) << ::testing::PrintToString(names);
    EXPECT_LT(Position(names, "CalcKit"), Position(names, "calc"));
    // Only its presence is checked: its place relative to the other two is left open.
    EXPECT_LT(Position(names, "CalcShared"), names.size());
}

TEST_F(FixtureProjects, AggregateTargetReachesEveryProductThroughProxies)
{
    std::string errors;
    pbxbuild::WorkspaceContext project = projectContext("CalcTool/CalcTool.xcodeproj", &errors);
    EXPECT_EQ("", errors);
    /* The referenced project is loaded with the one that refers to it. */
    EXPECT_EQ(2u, project.projects().size());

    // There is no scheme here, so both scheme and group are null and the targets are chosen by
    // name in the resolver call.
    pbxbuild::Build::Context context(project, nullptr, nullptr, "build", "Debug", false, {});
    TargetGraph graph;
    errors = Stderr([&] {
        graph = pbxbuild::Build::DependencyResolver(*buildEnvironment).resolveLegacyDependencies(context, false, std::vector<std::string>({ "All" }));
    });
    EXPECT_EQ("", errors);
    std::vector<std::string> names = OrderedNames(graph);
    // The four are CalcKit and CalcShared from the other project, and calc and All from this one.
    ASSERT_EQ(4u, names.size()) << ::testing::PrintToString(names);
    // A target comes after everything it depends on, so the one that was asked for ends the list.
    EXPECT_EQ("All", names.back());
    EXPECT_LT(Position(names, "CalcKit"), Position(names, "calc"));
    EXPECT_LT(Position(names, "CalcShared"), names.size());

    /* Without a target name the first target is built, with the library it
     * names through its container item proxy before it. */
    errors = Stderr([&] {
        // The result replaces the earlier graph. The comparison below is exact, so it also shows
        // that CalcShared and All are left out when only the first target is built.
        graph = pbxbuild::Build::DependencyResolver(*buildEnvironment).resolveLegacyDependencies(context, false, ext::nullopt);
    });
    EXPECT_EQ("", errors);
    EXPECT_EQ(std::vector<std::string>({ "CalcKit", "calc" }), OrderedNames(graph));
}

TEST_F(FixtureProjects, ConfigurationsAndBaseConfigurationDiffer)
{
    std::string errors;
    pbxbuild::WorkspaceContext project = projectContext("CalcTool/CalcTool.xcodeproj", &errors);
    ASSERT_EQ("", errors);

    // Both contexts share one loaded project and differ only in the configuration name, so any
    // difference in the values below comes from the configuration.
    pbxbuild::Build::Context debug(project, nullptr, nullptr, "build", "Debug", false, {});
    pbxbuild::Build::Context release(project, nullptr, nullptr, "build", "Release", false, {});

    /* The base configuration file is inherited by both configurations. */
    EXPECT_EQ("DEBUG=1 CALC_FACTOR=3", setting(debug, "calc", "GCC_PREPROCESSOR_DEFINITIONS"));
    // The first definition changes with the configuration while CALC_FACTOR=3 stays.
    // BuildWithTheSystemCompiler passes the same definitions by hand, so a change here has to be
    // made there too.
    EXPECT_EQ("NDEBUG=1 CALC_FACTOR=3", setting(release, "calc", "GCC_PREPROCESSOR_DEFINITIONS"));
    EXPECT_EQ("c99", setting(debug, "calc", "GCC_C_LANGUAGE_STANDARD"));
    EXPECT_EQ("0", setting(debug, "calc", "GCC_OPTIMIZATION_LEVEL"));
    EXPECT_EQ("s", setting(release, "calc", "GCC_OPTIMIZATION_LEVEL"));

    /* No search paths: the headers are found through the header maps. */
    EXPECT_EQ("", setting(debug, "calc", "HEADER_SEARCH_PATHS"));
    EXPECT_EQ("", setting(debug, "calc", "USER_HEADER_SEARCH_PATHS"));
    EXPECT_EQ("YES", setting(debug, "calc", "USE_HEADERMAP"));

    /* The other project keeps its own settings. */
    EXPECT_EQ("gnu99", setting(debug, "CalcKit", "GCC_C_LANGUAGE_STANDARD"));
    // These targets belong to CalcKit.xcodeproj; setting() finds them because the referenced
    // project is loaded along with CalcTool.
    EXPECT_EQ("libCalcShared.dylib", setting(debug, "CalcShared", "FULL_PRODUCT_NAME"));
    EXPECT_EQ("libCalcKit.a", setting(debug, "CalcKit", "FULL_PRODUCT_NAME"));
}

/*
 * The same sources, built by hand with the system's C compiler the way the
 * projects describe them, give the expected program and library.
 */
class FixtureSources : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory temporary;
    std::string cc;

    void SetUp() override
    {
        cc = testsupport::FindProgram("cc");
        if (cc.empty()) {
            // Skipping in SetUp also skips the test body, so compile() never runs with an empty
            // `cc`.
            GTEST_SKIP() << "no C compiler (cc) in PATH";
        }
    }

    // Returns nothing because gtest's ASSERT macros need a void function. A failed ASSERT leaves
    // only this function, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the test as
    // well.
    void compile(std::vector<std::string> const &arguments)
    {
        testsupport::ProgramResult result = testsupport::RunProgram(cc, arguments);
        ASSERT_EQ(0, result.status) << ::testing::PrintToString(arguments) << "\n" << result.err;
        // The compiler must also be silent: a message that does not change its exit status still
        // fails the test.
        EXPECT_EQ("", result.err) << ::testing::PrintToString(arguments);
    }
};

// Builds, for each configuration, the objects, the archive, the tool and the shared library, then
// runs the tool and loads the library. The archive must exist before the tool is linked against
// it.
TEST_F(FixtureSources, BuildWithTheSystemCompiler)
{
    std::string kit = CalcDir() + "/CalcKit";
    std::string tool = CalcDir() + "/CalcTool";
    std::string out = temporary.path();
    std::vector<std::string> const warnings = { "-Wall", "-Wextra", "-Werror" };

    struct Configuration {
        char const *name;
        std::vector<std::string> flags;
        char const *line;
    };
    // The flags repeat by hand what the project settings resolve to: optimization level 0 or s,
    // and the two definitions. `line` is the last line that the tool prints for that
    // configuration.
    Configuration const configurations[] = {
        { "Debug", { "-O0", "-DDEBUG=1", "-DCALC_FACTOR=3" }, "configuration debug\n" },
        { "Release", { "-Os", "-DNDEBUG=1", "-DCALC_FACTOR=3" }, "configuration release\n" },
    };
    for (Configuration const &configuration : configurations) {
        SCOPED_TRACE(configuration.name);
        // A folder for each configuration keeps Debug objects out of the Release archive.
        std::string folder = out + "/" + configuration.name;
        ASSERT_EQ(0, testsupport::RunProgram("/bin/mkdir", { "-p", folder }).status);

        std::vector<std::string> objects;
        for (std::string const &source : { kit + "/src/sum.c", kit + "/src/scale.c" }) {
            // Takes the part after the last slash and adds a suffix: ".../src/sum.c" becomes
            // "sum.c.o".
            std::string object = folder + "/" + source.substr(source.rfind('/') + 1) + ".o";
            // -iquote folders serve only includes written with quotes. The private folder is given
            // only here, so the tool and the shared library are compiled without the library's
            // private headers in reach.
            std::vector<std::string> arguments = { "-std=gnu99", "-iquote", kit + "/include", "-iquote", kit + "/private", "-c", source, "-o", object };
            arguments.insert(arguments.end(), warnings.begin(), warnings.end());
            arguments.insert(arguments.end(), configuration.flags.begin(), configuration.flags.end());
            ASSERT_NO_FATAL_FAILURE(compile(arguments));
            objects.push_back(object);
        }
        // c creates the archive without a notice, r puts in or replaces the members, and s writes
        // the symbol index that the linker reads.
        std::vector<std::string> archive = { "crs", folder + "/libCalcKit.a" };
        archive.insert(archive.end(), objects.begin(), objects.end());
        testsupport::ProgramResult ar = testsupport::RunProgram(testsupport::FindProgram("ar"), archive);
        ASSERT_EQ(0, ar.status) << ar.err;

        // Compiles and links in one command. The archive follows the sources and -lm follows the
        // archive because many linkers scan libraries once, in order, and take only what is still
        // undefined at that point.
        std::vector<std::string> link = { "-std=c99", "-iquote", kit + "/include", "-iquote", tool + "/Support",
            tool + "/Sources/main.c", tool + "/Support/geometry.c", folder + "/libCalcKit.a", "-lm", "-o", folder + "/calc" };
        link.insert(link.end(), warnings.begin(), warnings.end());
        link.insert(link.end(), configuration.flags.begin(), configuration.flags.end());
        ASSERT_NO_FATAL_FAILURE(compile(link));

        // The file keeps its .dylib name on every system, which works because it is opened below
        // by its path. Code in a shared library must be position independent, hence -fPIC.
        std::vector<std::string> shared = { "-std=gnu99", "-iquote", kit + "/include", "-fPIC", "-shared",
            kit + "/shared/version.c", "-o", folder + "/libCalcShared.dylib" };
        shared.insert(shared.end(), warnings.begin(), warnings.end());
        shared.insert(shared.end(), configuration.flags.begin(), configuration.flags.end());
        ASSERT_NO_FATAL_FAILURE(compile(shared));

        testsupport::ProgramResult run = testsupport::RunProgram(folder + "/calc", { "2" });
        EXPECT_EQ(0, run.status);
        // The first four lines are the same for both configurations; only the appended one tells
        // which definitions were compiled in.
        EXPECT_EQ(std::string("sum 10\nscaled 30\npower 1024\nsine 0.500\n") + configuration.line, run.out);

        // RTLD_NOW makes an unresolved symbol fail here and not at the first call. RTLD_LOCAL
        // keeps the symbols from serving libraries loaded later, since each configuration loads
        // one with the same names.
        void *library = dlopen((folder + "/libCalcShared.dylib").c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, library) << dlerror();
        auto number = reinterpret_cast<int (*)(void)>(dlsym(library, "calc_version_number"));
        auto text = reinterpret_cast<char const *(*)(void)>(dlsym(library, "calc_version"));
        ASSERT_NE(nullptr, number);
        ASSERT_NE(nullptr, text);
        // The name is made a std::string because == on two char pointers would compare addresses.
        // Debug must give 1201 and Release 1200, while the text is the same for both.
        EXPECT_EQ(std::string(configuration.name) == "Debug" ? 1201 : 1200, number());
        EXPECT_STREQ("1.2", text());
        // Closed only after the last use: the functions, and possibly the text they return, live
        // in the library's memory.
        dlclose(library);
    }
}
