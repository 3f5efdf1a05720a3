#include "NinjaLibraryInputs.h"
#include "PlanningTestSupport.h"

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

/* A link's -l argument finds, folder by folder, the shared library before
 * the static one, as the host's linker does. */
TEST(NinjaLibraryInputs, FindsTheFileTheLinkUses)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/usr/lib/x86_64-linux-gnu/libz.so", "");
    filesystem.addFile("/usr/lib/x86_64-linux-gnu/libz.a", "");
    filesystem.addFile("/usr/lib/libz.a", "");
    filesystem.addFile("/opt/lib/libonly.a", "");

    struct Case {
        char const *name;
        std::vector<std::string> folders;
        char const *expected;
    };
    Case const cases[] = {
        { "z", { "/sdk/usr/lib", "/usr/lib/x86_64-linux-gnu", "/usr/lib" }, "/usr/lib/x86_64-linux-gnu/libz.so" },
        { "z", { "/usr/lib", "/usr/lib/x86_64-linux-gnu" }, "/usr/lib/libz.a" },
        { "z", { "//usr/lib/../lib/" }, "/usr/lib/libz.a" },
        { "only", { "/usr/lib", "/opt/lib" }, "/opt/lib/libonly.a" },
        { "none", { "/usr/lib", "/opt/lib" }, "" },
        { "z", {}, "" },
    };
    for (Case const &item : cases) {
        EXPECT_EQ(item.expected, xcexecution::FindLinkedLibrary(&filesystem, item.name, item.folders)) << item.name;
    }
}

namespace {

using pbxbuild::Tool::Invocation;

/* One target whose plan holds `invocations`, for the functions that walk
 * every planned target. */
class LineBreakLibraries : public ::testing::Test {
protected:
    plantest::Planning planning;
    libutil::MemoryFilesystem filesystem;
    std::vector<xcexecution::PlannedTarget> planned;

    void plan(std::vector<Invocation> const &invocations)
    {
        ASSERT_NE(nullptr, planning.buildEnvironment);
        plantest::ProjectSpec spec;
        spec.targets.push_back(plantest::TargetSpec("App"));
        planning.addProject("/work/App.xcodeproj", spec);
        pbxbuild::WorkspaceContext workspaceContext = planning.projectContext("/work/App.xcodeproj");
        pbxbuild::Build::Context buildContext = planning.buildContext(workspaceContext, "Debug", {});
        pbxproj::PBX::Target::shared_ptr target = plantest::FindTarget(workspaceContext, "App");
        ext::optional<pbxbuild::Target::Environment> environment = buildContext.targetEnvironment(*planning.buildEnvironment, target);
        ASSERT_TRUE(environment);
        xcexecution::TargetPlan targetPlan;
        targetPlan.invocations = invocations;
        planned.push_back({ target, *environment, targetPlan });
    }

    std::vector<std::string> warnings(std::vector<xcexecution::LineBreakLibrary> const &leftOut = {}) const
    {
        return xcexecution::UnreportedLibraryWarnings(&filesystem, planned, leftOut);
    }
};

/* A link or archive step that reports what it read, making `output`. */
Invocation Step(std::string const &output, std::vector<std::string> const &arguments)
{
    Invocation invocation;
    invocation.executable = Invocation::Executable::External("/usr/bin/step");
    invocation.arguments = arguments;
    invocation.outputs = { output };
    invocation.dependencyInfo = { Invocation::DependencyInfo(dependency::DependencyInfoFormat::Makefile, "/obj/report.d") };
    invocation.dependencyInfoOnlyTracks = true;
    return invocation;
}

std::string Warning(std::string const &character, std::string const &path, std::string const &made)
{
    return "warning: ninja cannot read the character '" + character + "' of the path '" + path +
        "' back from a depfile: a change to that file does not make " + made + " again\n";
}

}

/* A library that "-l" finds in a "-L" folder named with a line feed is in
 * no report, and so gets the converter's line at generation: the one the
 * step takes, as a link or an archive step looks for it. */
TEST_F(LineBreakLibraries, WarnsOfWhatFlagsFindInALineFeedFolder)
{
    filesystem.addFile("/lib/a\nb/libval.a", "");
    filesystem.addFile("/lib/a\nb/exact.o", "");
    filesystem.addFile("/lib/a\nb/libshared.a", "");
    filesystem.addFile("/lib/first/libshared.so", "");
    filesystem.addFile("/lib/c\rd/libcr.a", "");
    filesystem.addFile("/lib/plain/libplain.a", "");
    plan({
        Step("/out/prog", { "-L/lib/first", "-L", "/lib/a\nb", "-L/lib/c\rd", "-L/lib/plain", "-lval", "-l", "shared", "-l:exact.o", "-lcr", "-lplain", "-lnone", "-o", "/out/prog" }),
        Step("/out/libpacked.a", { "/out/libpacked.a", "-L/lib/first", "-L/lib/a\nb", "-lshared", "-lval" }),
    });

    EXPECT_EQ(std::vector<std::string>({
                  Warning("\\n", "/lib/a\\nb/libval.a", "/out/prog"),
                  Warning("\\n", "/lib/a\\nb/exact.o", "/out/prog"),
                  /* The archive step takes lib<name>.a alone. */
                  Warning("\\n", "/lib/a\\nb/libshared.a", "/out/libpacked.a"),
                  Warning("\\n", "/lib/a\\nb/libval.a", "/out/libpacked.a"),
              }),
        warnings());

    /* A step without a report, or one that tracks nothing, is not told. */
    planned[0].plan.invocations[0].dependencyInfo.clear();
    planned[0].plan.invocations[1].dependencyInfoOnlyTracks = false;
    EXPECT_EQ(std::vector<std::string>(), warnings());
}

/* A library the step names by a path holding a line break goes out of the
 * statement, which no Ninja file can hold; its line comes from the
 * converter where the report names it, else at generation. */
TEST_F(LineBreakLibraries, LeavesOutLibrariesNamedByALineBreakPath)
{
    std::vector<std::string> named = { "/lib/x\r/libq.a", "/lib/plain/libp.a", "/lib/y\n/libr.a" };
    Invocation link = Step("/out/prog", { "-o", "/out/prog" });
    link.inputDependencies = named;
    link.inputDependencies.push_back("/obj/prog.LinkFileList");
    link.phonyInputs = named;
    Invocation script = Step("/out/made", {});
    script.dependencyInfoOnlyTracks = false;
    script.inputDependencies = named;
    script.phonyInputs = named;
    plan({ link, script });

    std::vector<xcexecution::LineBreakLibrary> leftOut = xcexecution::LeaveOutLineBreakLibraries(&planned);
    ASSERT_EQ(2u, leftOut.size());
    EXPECT_EQ("/lib/x\r/libq.a", leftOut[0].path);
    EXPECT_EQ("/lib/y\n/libr.a", leftOut[1].path);
    for (xcexecution::LineBreakLibrary const &library : leftOut) {
        EXPECT_EQ(0u, library.target);
        EXPECT_EQ(0u, library.invocation);
    }
    Invocation const &written = planned[0].plan.invocations[0];
    EXPECT_EQ(std::vector<std::string>({ "/lib/plain/libp.a", "/obj/prog.LinkFileList" }), written.inputDependencies);
    EXPECT_EQ(std::vector<std::string>({ "/lib/plain/libp.a" }), written.phonyInputs);
    EXPECT_EQ(named, planned[0].plan.invocations[1].phonyInputs);

    EXPECT_EQ(std::vector<std::string>({ Warning("\\n", "/lib/y\\n/libr.a", "/out/prog") }), warnings(leftOut));
    planned[0].plan.invocations[0].dependencyInfo.clear();
    EXPECT_EQ(std::vector<std::string>({
                  Warning("\\r", "/lib/x\\r/libq.a", "/out/prog"),
                  Warning("\\n", "/lib/y\\n/libr.a", "/out/prog"),
              }),
        warnings(leftOut));
}
