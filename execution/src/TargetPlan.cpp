/*
 * Turns a target and its resolved environment into a plan of steps, auxiliary files and failures,
 * and words what went wrong as entries for a log. PlanTarget makes the plan; PlanFailures and
 * EnvironmentFailure make invocations that carry just a log message, with one shared ending that
 * names the target. NoteDeploymentLocation stands apart and writes a warning to standard error.
 */
#include <xcexecution/TargetPlan.h>

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/PhaseInvocations.h>
#include <pbxproj/PBX/Project.h>
#include <pbxsetting/Type.h>
#include <libutil/FSUtil.h>

#include <cstdio>

namespace xcexecution {

TargetPlan PlanTarget(
    pbxbuild::Build::Environment const &buildEnvironment,
    pbxbuild::Build::Context const &buildContext,
    pbxproj::PBX::Target::shared_ptr const &target,
    pbxbuild::Target::Environment const &targetEnvironment)
{
    pbxbuild::Phase::Environment phaseEnvironment(buildEnvironment, buildContext, target, targetEnvironment);
    pbxbuild::Phase::PhaseInvocations plan = pbxbuild::Phase::PhaseInvocations::Create(phaseEnvironment, target);
    return TargetPlan { plan.invocations(), plan.auxiliaryFiles(), plan.failures() };
}

// The caller owns `said` and passes the same flag for target after target. It is set only when the
// warning goes out, so a target without the setting leaves it clear for a later one.
void NoteDeploymentLocation(pbxbuild::Target::Environment const &targetEnvironment, bool *said)
{
    pbxsetting::Environment const &settings = targetEnvironment.environment();
    if (*said || !pbxsetting::Type::ParseBoolean(settings.resolve("DEPLOYMENT_LOCATION"))) {
        return;
    }
    *said = true;
    /* The folder the copies go below, as the planner makes it. */
    std::string root = settings.resolve("INSTALL_ROOT");
    // A relative root counts from the target's working directory: "out" in "/work" becomes
    // "/work/out". An unset one is shown as the word "empty".
    root = root.empty() ? "empty" : libutil::FSUtil::ResolveRelativePath(root, targetEnvironment.workingDirectory());
    fprintf(stderr, "warning: DEPLOYMENT_LOCATION = YES: products stay in the build folder; only copies to absolute folders go below INSTALL_ROOT (%s)\n", root.c_str());
}

namespace {

/* What the failure entries of `target` end with: the target and its project. */
std::string Where(pbxproj::PBX::Target const &target)
{
    std::string where = "(in target '" + target.name() + "'";
    // A target may have no project; the ending is then just "(in target 'A')".
    if (pbxproj::PBX::Project::shared_ptr project = target.project()) {
        where += " from project '" + project->name() + "'";
    }
    return where + ")";
}

}

std::vector<pbxbuild::Tool::Invocation> PlanFailures(pbxproj::PBX::Target const &target, TargetPlan const &plan)
{
    std::string where = Where(target);
    std::vector<pbxbuild::Tool::Invocation> entries;
    for (std::string const &failure : plan.failures) {
        pbxbuild::Tool::Invocation entry;
        entry.logMessage = "Plan " + failure + " " + where;
        entries.push_back(std::move(entry));
    }
    return entries;
}

pbxbuild::Tool::Invocation EnvironmentFailure(pbxproj::PBX::Target const &target)
{
    pbxbuild::Tool::Invocation entry;
    entry.logMessage = "Create target environment " + Where(target);
    return entry;
}

}
