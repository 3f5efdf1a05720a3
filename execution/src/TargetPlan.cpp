#include <xcexecution/TargetPlan.h>

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/PhaseInvocations.h>

namespace xcexecution {

TargetPlan PlanTarget(
    pbxbuild::Build::Environment const &buildEnvironment,
    pbxbuild::Build::Context const &buildContext,
    pbxproj::PBX::Target::shared_ptr const &target,
    pbxbuild::Target::Environment const &targetEnvironment)
{
    pbxbuild::Phase::Environment phaseEnvironment(buildEnvironment, buildContext, target, targetEnvironment);
    pbxbuild::Phase::PhaseInvocations plan = pbxbuild::Phase::PhaseInvocations::Create(phaseEnvironment, target);
    return TargetPlan { plan.invocations(), plan.auxiliaryFiles(), plan.complete() };
}

}
