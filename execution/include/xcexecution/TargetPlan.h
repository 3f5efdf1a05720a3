#ifndef xcexecution_TargetPlan_h
#define xcexecution_TargetPlan_h

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxbuild/Tool/AuxiliaryFile.h>
#include <pbxbuild/Tool/Invocation.h>
#include <pbxproj/PBX/Target.h>

#include <vector>

namespace xcexecution {

/// What one target's build phases planned: its commands, in planning order
/// with their priorities, and the files the build writes itself. A plan
/// that is not complete lacks what a failed phase would have made; the
/// executors refuse to build it.
struct TargetPlan {
    std::vector<pbxbuild::Tool::Invocation> invocations;
    std::vector<pbxbuild::Tool::AuxiliaryFile> auxiliaryFiles;
    bool complete = true;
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

}

#endif
