/*
 * Every target of the Sample project and of the real projects from
 * elsewhere, planned with our own developer directory: planning never
 * crashes, and each step that cannot be planned says so on one line of its
 * own kind.
 */

#include "../../core/tests/PlanningTestSupport.h"

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/PhaseInvocations.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>

namespace {

// Picks the configuration to plan with. A default name set on the list wins and is not checked
// against the list's entries; without one the first entry is taken, so Debug then Release gives
// Debug.
std::string ConfigurationOf(pbxproj::PBX::Project const &project)
{
    auto const &list = project.buildConfigurationList();
    // Emptiness is tested before the default name, so a list without entries gives Release even if
    // it names a default. This check also keeps front() below from being called on an empty
    // vector.
    if (list == nullptr || list->buildConfigurations().empty()) {
        return "Release";
    }
    if (!list->defaultConfigurationName().empty()) {
        return list->defaultConfigurationName();
    }
    return list->buildConfigurations().front()->name();
}

/* The error lines planning may print: a step that failed, and the reason
 * given just before it. */
bool KnownError(std::string const &line)
{
    // Matching is by prefix because the rest of such a line varies, for instance with the name of
    // a target. A new kind of planning error fails the tests until its opening words are added
    // here.
    static std::vector<std::string> const prefixes = {
        "error: unable to resolve ",
        "error: couldn't get linker tools",
        "error: couldn't get default compiler",
        "error: unknown destination ",
        "error: copy files destination path ",
        "error: unable to find remote target product from proxied reference",
        "error: unable to create target environment for remote target",
        "error: more than one input file grouping is not supported",
        "error: unknown grouping ",
        "error: no architectures to compile for ",
        "error: nothing to link for target ",
        "error: unable to build target ",
    };
    for (std::string const &prefix : prefixes) {
        // compare clamps the count to the length of the line, so a line shorter than the prefix is
        // simply unequal and an empty line matches nothing.
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// Counts for one project, or summed over many. planned is at most targets, since a target is
// counted before its environment is requested and again only if it gets one.
struct Outcome {
    size_t targets = 0;
    size_t planned = 0;
    size_t invocations = 0;
    // Counts only the "unable to resolve" lines; the other known errors are accepted without being
    // counted.
    size_t failedSteps = 0;
};

/* Plans every target of the project that gets an environment. */
Outcome PlanProject(plantest::Planning &planning, std::string const &bundle)
{
    Outcome outcome;
    pbxproj::PBX::Project::shared_ptr project;
    plantest::Stderr([&] { project = pbxproj::PBX::Project::Open(&planning.diskFilesystem, bundle); });
    // A project that does not open yields all zeros rather than a failure here, so callers must
    // check the counts themselves.
    if (project == nullptr) {
        return outcome;
    }

    // Declared outside the lambda because the loop below goes on using it after the capture of
    // stderr has ended.
    std::unique_ptr<pbxbuild::Build::Context> context;
    plantest::Stderr([&] {
        pbxbuild::WorkspaceContext workspaceContext = pbxbuild::WorkspaceContext::Project(
            &planning.diskFilesystem, "tester", planning.buildEnvironment->baseEnvironment(), project);
        context.reset(new pbxbuild::Build::Context(workspaceContext, nullptr, nullptr, "build", ConfigurationOf(*project), true, {}));
    });

    for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
        SCOPED_TRACE(target->name());
        outcome.targets++;
        ext::optional<pbxbuild::Target::Environment> targetEnvironment;
        plantest::Stderr([&] { targetEnvironment = context->targetEnvironment(*planning.buildEnvironment, target); });
        // A target without an environment is skipped, not failed. It stays in targets but not in
        // planned, and the Sample test relies on that difference.
        if (!targetEnvironment) {
            continue;
        }
        outcome.planned++;

        pbxbuild::Phase::Environment phaseEnvironment(*planning.buildEnvironment, *context, target, *targetEnvironment);
        std::string errors = plantest::Stderr([&] {
            pbxbuild::Phase::PhaseInvocations plan = pbxbuild::Phase::PhaseInvocations::Create(phaseEnvironment, target);
            outcome.invocations += plan.invocations().size();
            for (pbxbuild::Tool::Invocation const &invocation : plan.invocations()) {
                // Together these two checks demand a positive multiple of 256: 512 passes, 300
                // fails on its remainder of 44, and 0 fails the lower bound.
                EXPECT_GE(invocation.priority, 256);
                EXPECT_EQ(0, invocation.priority % 256);
            }
        });

        // Runs outside the capture, so the text collected for the target really reaches stderr
        // when the variable is set, whatever its value.
        if (getenv("ZENDREL_PLAN_DUMP") != nullptr) {
            std::cerr << "== " << target->name() << "\n" << errors;
        }
        std::istringstream lines(errors);
        std::string line;
        while (std::getline(lines, line)) {
            if (line.compare(0, 7, "error: ") == 0) {
                EXPECT_TRUE(KnownError(line)) << line;
                // The count of 25 is the exact length of the prefix including its trailing space;
                // change both together.
                if (line.compare(0, 25, "error: unable to resolve ") == 0) {
                    outcome.failedSteps++;
                }
            } else {
                // Anything that is not an error must be a warning, so stray output, even a blank
                // line in the middle, fails the test.
                EXPECT_EQ(0u, line.compare(0, 9, "warning: ")) << line;
            }
        }
    }
    return outcome;
}

}

TEST(PlanCorpus, SampleProject)
{
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);
    Outcome outcome = PlanProject(planning, testsupport::FixturesDir() + "/projects/Sample/Sample.xcodeproj");
    EXPECT_GT(outcome.targets, 0u);
    // Stricter than the corpus test: every Sample target has to get an environment.
    EXPECT_EQ(outcome.targets, outcome.planned);
    EXPECT_GT(outcome.invocations, 0u);
    std::cerr << "Sample: " << outcome.planned << "/" << outcome.targets << " targets, " << outcome.invocations << " invocations, " << outcome.failedSteps << " failed steps\n";
}

TEST(PlanCorpus, EveryCorpusTarget)
{
    ZENDREL_REQUIRE_CORPUS();
    plantest::Planning planning;
    ASSERT_NE(nullptr, planning.buildEnvironment);

    std::string root = testsupport::CorpusDir() + "/pbxproj/";
    // The set drops duplicate bundles and fixes a sorted order, so runs visit the projects in the
    // same sequence.
    std::set<std::string> bundles;
    for (std::string const &file : testsupport::FilesBelow(root, { "project.pbxproj" })) {
        std::string bundle = file.substr(0, file.size() - std::string("/project.pbxproj").size());
        // The size test keeps the subtraction from wrapping below zero and also rejects a bare
        // ".xcodeproj" without a name. A path like /c/A.xcodeproj/project.pbxproj arrives here as
        // /c/A.xcodeproj and is kept.
        if (bundle.size() > 10 && bundle.compare(bundle.size() - 10, 10, ".xcodeproj") == 0) {
            bundles.insert(bundle);
        }
    }
    ASSERT_FALSE(bundles.empty());

    Outcome total;
    for (std::string const &bundle : bundles) {
        SCOPED_TRACE(bundle);
        Outcome outcome = PlanProject(planning, bundle);
        total.targets += outcome.targets;
        total.planned += outcome.planned;
        total.invocations += outcome.invocations;
        total.failedSteps += outcome.failedSteps;
    }
    // Only the totals are checked, so single projects may open badly or plan nothing without
    // failing the run.
    EXPECT_GT(total.planned, 0u);
    EXPECT_GT(total.invocations, 0u);
    std::cerr << "corpus: " << total.planned << "/" << total.targets << " targets, " << total.invocations << " invocations, " << total.failedSteps << " failed steps\n";
}
