#ifndef xcexecution_TargetPlan_h
#define xcexecution_TargetPlan_h

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>

#include <string>
#include <vector>

namespace xcexecution {

/// What one target's build phases planned: its commands, in planning order
/// with their priorities, and the files the build writes itself. A plan
/// with failures (the phases or steps that could not be planned) lacks
/// what they would have made; the executors refuse to build it.
struct TargetPlan {
    std::vector<pbxbuild::Tool::Invocation> invocations;
    std::vector<pbxbuild::Tool::AuxiliaryFile> auxiliaryFiles;
    std::vector<std::string> failures;

    bool complete() const { return failures.empty(); }
};

/// A target with its environment and its plan.
struct PlannedTarget {
    pbxproj::PBX::Target::shared_ptr target;
    pbxbuild::Target::Environment environment;
    TargetPlan plan;
};

/// Plans every build phase of the target. Phases that cannot be planned
/// are reported by the planner, left out and make the plan incomplete.
TargetPlan PlanTarget(
    pbxbuild::Build::Environment const &buildEnvironment,
    pbxbuild::Build::Context const &buildContext,
    pbxproj::PBX::Target::shared_ptr const &target,
    pbxbuild::Target::Environment const &targetEnvironment);

/// Says once per build, on standard error, what a build with
/// DEPLOYMENT_LOCATION = YES does here: its products stay in the build
/// folder, and only copies to absolute folders go below INSTALL_ROOT. Says
/// nothing for a target without that setting, nor once `*said` is true;
/// sets it when it speaks.
void NoteDeploymentLocation(pbxbuild::Target::Environment const &targetEnvironment, bool *said);

/// The failures of the plan as entries of the build's list of failed
/// commands, one for each, naming the target, its project and what could
/// not be planned ("Plan Sources phase (in target 'tool' from project
/// 'Tool')").
std::vector<pbxbuild::Tool::Invocation> PlanFailures(pbxproj::PBX::Target const &target, TargetPlan const &plan);

/// The entry of the build's list of failed commands for a target whose
/// settings could not be worked out ("Create target environment (in target
/// 'tool' from project 'Tool')").
pbxbuild::Tool::Invocation EnvironmentFailure(pbxproj::PBX::Target const &target);

}

#endif
