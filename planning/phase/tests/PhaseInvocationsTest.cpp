/*
 * Checks the order that planning gives to the steps of a target, and what it reports when a phase
 * or a whole target cannot be planned. Small targets are put together from the phase helpers,
 * planned through the shared planner, and judged by the priorities of invocations picked by log
 * prefix. Phases take slots in steps of 256, and the expected numbers follow from counting them.
 * Scripts after the last phase of another kind move up one more slot, which leaves room for the
 * target-wide steps.
 */
#include "PhaseTestSupport.h"

#include <gtest/gtest.h>

#include <map>

using phasetest::BuildFile;
using phasetest::Phase;
using phasetest::Plan;
using phasetest::Project;
using phasetest::Target;

namespace {

std::string const ScriptBody = "shellScript = \"echo hi\"; shellPath = /bin/sh; ";

Phase Headers()
{
    return Phase("PBXHeadersBuildPhase", { BuildFile("Sources/a.h", "sourcecode.c.h", { "Public" }) });
}

Phase Sources()
{
    return Phase("PBXSourcesBuildPhase", { BuildFile("Sources/main.c", "sourcecode.c.c") });
}

// The name goes into the project text without quotes, so it has to be a plain word. It also shows
// up in the log message, which lets a test tell two scripts apart.
Phase Script(std::string const &name)
{
    return Phase("PBXShellScriptBuildPhase", {}, ScriptBody + "name = " + name + "; ");
}

Phase CopyFiles()
{
    return Phase("PBXCopyFilesBuildPhase", { BuildFile("Data/b.txt", "text") }, "dstSubfolderSpec = 16; dstPath = Extra; ");
}

/* The priorities of the invocations whose log begins with each prefix. */
std::vector<int> Priorities(Plan const &plan, std::string const &prefix)
{
    // The result keeps planning order and is not sorted. Comparing it with a list checks the
    // number of invocations as well as their priorities, and an empty list states that there is
    // none.
    std::vector<int> priorities;
    for (auto const *invocation : plan.withLog(prefix)) {
        priorities.push_back(invocation->priority);
    }
    return priorities;
}

// The name becomes the project's file name in a planner shared by the tests, so each case passes a
// different one to keep its project and intermediates apart.
Plan PlanTarget(std::string const &name, Target const &target, std::vector<std::pair<std::string, std::string>> const &overrides = {})
{
    Project project;
    project.targets = { target };
    return phasetest::SharedPlanner().plan(name, project, target.name, overrides);
}

}

TEST(PhaseInvocations, PrioritiesOfTheWorkedExample)
{
    /* Headers 256, Sources 512, inserted Frameworks 768, script 1024,
     * copy files 1280, script 1536 raised to 1792; the target-wide steps
     * at the mark 1536. */
    Target target("Bundle", "com.apple.product-type.bundle");
    // The target has no frameworks phase of its own. The inserted one takes the third slot, 3 *
    // 256 = 768, and pushes the first script to 1024.
    target.phases = { Headers(), Sources(), Script("First"), CopyFiles(), Script("Second") };
    Plan plan = PlanTarget("Priorities", target);

    EXPECT_EQ(std::vector<int>({ 256 }), Priorities(plan, "CpHeader"));
    EXPECT_EQ(std::vector<int>({ 512 }), Priorities(plan, "CompileC"));
    EXPECT_EQ(std::vector<int>({ 768 }), Priorities(plan, "Ld"));
    EXPECT_EQ(std::vector<int>({ 1024 }), Priorities(plan, "PhaseScriptExecution First"));
    EXPECT_EQ(std::vector<int>({ 1280 }), Priorities(plan, "PBXCp"));
    // Its slot is the sixth, 6 * 256 = 1536, but that is the mark after the copy phase, so it is
    // raised by 256. The first script stays where it is because the copy phase follows it.
    EXPECT_EQ(std::vector<int>({ 1792 }), Priorities(plan, "PhaseScriptExecution Second"));
    EXPECT_EQ(std::vector<int>({ 1536 }), Priorities(plan, "Touch"));
    EXPECT_EQ(std::vector<int>({ 1536, 1536, 1536 }), Priorities(plan, "MkDir"));
}

TEST(PhaseInvocations, DeploymentPostprocessingPhases)
{
    Phase onlyDeployment = CopyFiles();
    // The setting is added to the raw text of the phase, which is why it ends in a semicolon and a
    // space like the rest.
    onlyDeployment.body += "runOnlyForDeploymentPostprocessing = 1; ";
    Target target("Tool");
    target.phases = { onlyDeployment, Script("Script") };

    struct Case {
        std::string value;
        size_t copies;
        int scriptPriority;
    };
    // YES and true turn deployment on; an empty or unknown value counts as off. A skipped copy
    // phase gives up its slot: the script then has 256 + 256 = 512, and otherwise 512 + 256 = 768.
    for (Case const &c : std::vector<Case>{
        { "", 0, 512 },
        { "NO", 0, 512 },
        { "anything", 0, 512 },
        { "YES", 1, 768 },
        { "true", 1, 768 },
    }) {
        Plan plan = PlanTarget("Deployment" + std::to_string(c.copies) + c.value, target, { { "DEPLOYMENT_POSTPROCESSING", c.value } });
        EXPECT_EQ(c.copies, plan.withLog("PBXCp").size()) << c.value;
        EXPECT_EQ(std::vector<int>({ c.scriptPriority }), Priorities(plan, "PhaseScriptExecution")) << c.value;
    }
}

TEST(PhaseInvocations, InsertedFrameworksPhase)
{
    // The links are the expected priorities of the Ld invocations, which show where the frameworks
    // phase went. An empty list means that no link is planned.
    struct Case {
        std::string name;
        std::vector<Phase> phases;
        std::vector<int> links;
    };
    Phase frameworks("PBXFrameworksBuildPhase");
    Phase deploymentFrameworks("PBXFrameworksBuildPhase", {}, "runOnlyForDeploymentPostprocessing = 1; ");
    for (Case const &c : std::vector<Case>{
        /* Inserted directly after the only sources phase. */
        { "OnlySources", { Sources() }, { 512 } },
        /* A frameworks phase of its own, before the sources: none inserted
         * (and nothing compiled yet for it to link). */
        { "OwnFrameworks", { frameworks, Sources() }, { } },
        /* The own one is left out: an empty one comes after the sources. */
        { "LeftOut", { deploymentFrameworks, Sources(), Script("S") }, { 512 } },
        /* Two sources phases: one frameworks phase, after the first. */
        { "TwoSources", { Sources(), Sources() }, { 512 } },
        /* No sources: nothing inserted, nothing linked. */
        { "NoSources", { Script("S") }, { } },
    }) {
        Target target("Tool");
        target.phases = c.phases;
        Plan plan = PlanTarget("Inserted" + c.name, target);
        // With one sources phase at 256 the inserted phase comes to 512. For two sources phases it
        // is 512 as well, since it goes between them and the second moves to 768.
        EXPECT_EQ(c.links, Priorities(plan, "Ld")) << c.name;
    }
}

TEST(PhaseInvocations, AppleScriptAndRezPhasesTakeASlot)
{
    Target target("Tool");
    // The two middle phases plan nothing but still count: copying is at 256, they hold 512 and
    // 768, and the headers come to 1024. Dropping their slots would put the headers at 512.
    target.phases = { CopyFiles(), Phase("PBXAppleScriptBuildPhase"), Phase("PBXRezBuildPhase"), Headers() };
    Plan plan = PlanTarget("Slots", target);

    EXPECT_EQ(std::vector<int>({ 256 }), Priorities(plan, "PBXCp"));
    EXPECT_EQ(std::vector<int>({ 1024 }), Priorities(plan, "CpHeader"));
    EXPECT_EQ("", plan.errors);
}

TEST(PhaseInvocations, OnlyScriptPhases)
{
    /* The mark stays at 256: every script moves up by 256 and the
     * target-wide steps come first, at 256. */
    Target target("Bundle", "com.apple.product-type.bundle");
    target.phases = { Script("First"), Script("Second") };
    Plan plan = PlanTarget("OnlyScripts", target);

    // Own slots of 256 and 512, each raised by 256. The touch thus runs before both scripts, so
    // they find the product's folder in place.
    EXPECT_EQ(std::vector<int>({ 512 }), Priorities(plan, "PhaseScriptExecution First"));
    EXPECT_EQ(std::vector<int>({ 768 }), Priorities(plan, "PhaseScriptExecution Second"));
    EXPECT_EQ(std::vector<int>({ 256 }), Priorities(plan, "Touch"));
}

TEST(PhaseInvocations, TargetKinds)
{
    Target aggregate("Aggregate");
    aggregate.isa = "PBXAggregateTarget";
    aggregate.phases = { Script("Script") };
    Plan aggregatePlan = PlanTarget("Aggregate", aggregate);
    ASSERT_EQ(1u, aggregatePlan.invocations.size());
    // An aggregate target follows the same rule as a target with scripts alone: slot 256, raised
    // to 512.
    EXPECT_EQ(512, aggregatePlan.invocations[0].priority);

    Target legacy("Legacy");
    legacy.isa = "PBXLegacyTarget";
    legacy.body = "buildToolPath = /usr/bin/make; buildArgumentsString = \"all\"; buildWorkingDirectory = work; passBuildSettingsInEnvironment = 0; ";
    Plan legacyPlan = PlanTarget("Legacy", legacy);
    ASSERT_EQ(1u, legacyPlan.invocations.size()) << legacyPlan.errors;
    EXPECT_EQ("ExternalBuildToolExecution Legacy", legacyPlan.invocations[0].logMessage);
    // A legacy target has no phases to count. Its outside build tool is the single invocation and
    // takes the first priority.
    EXPECT_EQ(256, legacyPlan.invocations[0].priority);
    EXPECT_EQ("", legacyPlan.errors);
}

TEST(PhaseInvocations, FailedPhasesAreReportedAndPlanningGoesOn)
{
    /* An unknown destination fails its phase; the phases after it are
     * still planned at their own priorities. */
    Target target("Tool");
    target.phases = {
        Phase("PBXCopyFilesBuildPhase", { BuildFile("b.txt", "text") }, "dstSubfolderSpec = 3; dstPath = x; "),
        Headers(),
    };
    Plan plan = PlanTarget("Failed", target);
    // The first line gives the reason and the second the phase that was given up.
    EXPECT_EQ("error: unknown destination 3\nerror: unable to resolve copy files\n", plan.errors);
    EXPECT_EQ(std::vector<std::string>({ "Copy Files phase" }), plan.failures);
    EXPECT_EQ(0u, plan.withLog("PBXCp").size());
    // The failed phase keeps its slot at 256, so the headers are at 512 just as they would be
    // after a phase that worked.
    EXPECT_EQ(std::vector<int>({ 512 }), Priorities(plan, "CpHeader"));
}

TEST(PhaseInvocations, TargetsThatCannotBeBuiltPlanNoProduct)
{
    struct Case {
        char const *name;
        Target target;
        char const *error;
        char const *failure;
    };
    // The two lists share no architecture, so nothing is left to compile for. The message quotes
    // both in full.
    Target architectures("Old", "com.apple.product-type.tool", "ARCHS = \"ppc i386\"; VALID_ARCHS = \"x86_64 arm64\"; ");
    architectures.phases = { Sources() };
    Target unbuilt("Parser");
    // Two files without a build rule give one error, which names the first of them, grammar.txt.
    unbuilt.phases = { Phase("PBXSourcesBuildPhase", { BuildFile("Sources/grammar.txt", "text"), BuildFile("Sources/more.txt", "text") }) };
    Target synchronized("App");
    synchronized.phases = { Sources() };
    // S_1 is defined in the project below and S_2 is not, so the message has to fall back on the
    // bare identifier for the second folder.
    synchronized.body = "fileSystemSynchronizedGroups = (S_1, S_2); ";
    Case const cases[] = {
        { "Architectures", architectures, "error: no architectures to compile for (ARCHS=ppc i386, VALID_ARCHS=x86_64 arm64)\n", "architectures" },
        { "Unbuilt", unbuilt, "error: nothing to link for target 'Parser': no source could be compiled (no build rule for text (grammar.txt))\n", "link" },
        { "Synchronized", synchronized,
          "error: unable to build target 'App': it takes files from the folders 'Sources', 'S_2' synchronized with the file system, which is not supported\n",
          "synchronized folders" },
    };
    for (Case const &item : cases) {
        SCOPED_TRACE(item.name);
        Project project;
        project.targets = { item.target };
        // The folder is part of every case's project, but it has an effect just in the target that
        // refers to it.
        project.objects = { "S_1 = {isa = PBXFileSystemSynchronizedRootGroup; path = Sources; sourceTree = \"<group>\"; };" };
        Plan plan = phasetest::SharedPlanner().plan(item.name, project, item.target.name);
        size_t error = plan.errors.find("error: ");
        ASSERT_NE(std::string::npos, error) << plan.errors;
        // Whatever is printed before the first error, such as warnings, is cut off. The rest must
        // match to the end, so a follow-up error for the same cause would fail the case.
        EXPECT_EQ(item.error, plan.errors.substr(error));
        EXPECT_EQ(std::vector<std::string>({ item.failure }), plan.failures);
        EXPECT_EQ(0u, plan.withLog("Ld").size());
        // No compile is planned either, even for the synchronized target, whose main.c could be
        // compiled: a product without the files of the folders would be incomplete.
        EXPECT_EQ(0u, plan.withLog("CompileC").size());
    }
}
