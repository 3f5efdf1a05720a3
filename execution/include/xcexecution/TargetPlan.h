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
/// with their priorities, and the files the build writes itself.
struct TargetPlan {
    std::vector<pbxbuild::Tool::Invocation> invocations;
    std::vector<pbxbuild::Tool::AuxiliaryFile> auxiliaryFiles;
};

/// Plans every build phase of the target. Phases that cannot be planned
/// are reported by the planner and left out; this never fails.
TargetPlan PlanTarget(
    pbxbuild::Build::Environment const &buildEnvironment,
    pbxbuild::Build::Context const &buildContext,
    pbxproj::PBX::Target::shared_ptr const &target,
    pbxbuild::Target::Environment const &targetEnvironment);

}

#endif
