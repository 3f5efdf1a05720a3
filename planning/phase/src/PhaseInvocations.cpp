#include <pbxbuild/Phase/PhaseInvocations.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/CopyFilesResolver.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/FrameworksResolver.h>
#include <pbxbuild/Phase/HeadersResolver.h>
#include <pbxbuild/Phase/LegacyTargetResolver.h>
#include <pbxbuild/Phase/ProductTypeResolver.h>
#include <pbxbuild/Phase/ResourcesResolver.h>
#include <pbxbuild/Phase/ShellScriptResolver.h>
#include <pbxbuild/Phase/SourcesResolver.h>
#include <pbxbuild/Phase/SwiftResolver.h>
#include <pbxbuild/Tool/SearchPaths.h>
#include <pbxproj/PBX/CopyFilesBuildPhase.h>
#include <pbxproj/PBX/FrameworksBuildPhase.h>
#include <pbxproj/PBX/HeadersBuildPhase.h>
#include <pbxproj/PBX/LegacyTarget.h>
#include <pbxproj/PBX/ResourcesBuildPhase.h>
#include <pbxproj/PBX/ShellScriptBuildPhase.h>
#include <pbxproj/PBX/SourcesBuildPhase.h>
#include <pbxsetting/Type.h>

#include <algorithm>
#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;
using pbxproj::PBX::BuildPhase;

Phase::PhaseInvocations::
PhaseInvocations(std::vector<Tool::Invocation> const &invocations, std::vector<Tool::AuxiliaryFile> const &auxiliaryFiles) :
    _invocations(invocations),
    _auxiliaryFiles(auxiliaryFiles),
    _complete(true)
{
}

Phase::PhaseInvocations::
PhaseInvocations(std::vector<Tool::Invocation> &&invocations, std::vector<Tool::AuxiliaryFile> &&auxiliaryFiles, bool complete) :
    _invocations(std::move(invocations)),
    _auxiliaryFiles(std::move(auxiliaryFiles)),
    _complete(complete)
{
}

namespace {

int const PriorityStep = 256;

/* Plans one phase; false (after the phase's own messages) when it failed. */
bool
ResolvePhase(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext, BuildPhase::shared_ptr const &buildPhase)
{
    switch (buildPhase->type()) {
        case BuildPhase::Type::Headers:
            if (!Phase::HeadersResolver(std::static_pointer_cast<pbxproj::PBX::HeadersBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext)) {
                fprintf(stderr, "error: unable to resolve headers\n");
                return false;
            }
            break;
        case BuildPhase::Type::Sources:
            if (!Phase::SourcesResolver(std::static_pointer_cast<pbxproj::PBX::SourcesBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext)) {
                fprintf(stderr, "error: unable to resolve sources\n");
                return false;
            }
            break;
        case BuildPhase::Type::Resources:
            if (!Phase::ResourcesResolver(std::static_pointer_cast<pbxproj::PBX::ResourcesBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext)) {
                fprintf(stderr, "error: unable to resolve resources\n");
                return false;
            }
            break;
        case BuildPhase::Type::Frameworks:
            if (!Phase::FrameworksResolver(std::static_pointer_cast<pbxproj::PBX::FrameworksBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext)) {
                fprintf(stderr, "error: unable to resolve linking\n");
                return false;
            }
            break;
        case BuildPhase::Type::CopyFiles:
            if (!Phase::CopyFilesResolver(std::static_pointer_cast<pbxproj::PBX::CopyFilesBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext)) {
                fprintf(stderr, "error: unable to resolve copy files\n");
                return false;
            }
            break;
        case BuildPhase::Type::ShellScript:
            if (!Phase::ShellScriptResolver(std::static_pointer_cast<pbxproj::PBX::ShellScriptBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext)) {
                fprintf(stderr, "error: unable to resolve shell script\n");
                return false;
            }
            break;
        case BuildPhase::Type::AppleScript:
        case BuildPhase::Type::Rez:
            break;
    }
    return true;
}

/* Whether a phase of this kind moves the mark after which the target-wide
 * steps run; script phases do not. */
bool
RaisesHighWaterMark(BuildPhase::Type type)
{
    switch (type) {
        case BuildPhase::Type::Headers:
        case BuildPhase::Type::Sources:
        case BuildPhase::Type::Resources:
        case BuildPhase::Type::Frameworks:
        case BuildPhase::Type::CopyFiles:
            return true;
        default:
            return false;
    }
}

/* The phases planning runs: those for deployment postprocessing only when
 * it is on, and an empty frameworks phase after the first sources phase of
 * a target that has none, so that every target with sources links. */
BuildPhase::vector
KeptPhases(pbxproj::PBX::Target::shared_ptr const &target, bool deploymentPostprocessing)
{
    BuildPhase::vector phases;
    phases.reserve(target->buildPhases().size() + 1);
    for (BuildPhase::shared_ptr const &buildPhase : target->buildPhases()) {
        if (buildPhase != nullptr && (deploymentPostprocessing || !buildPhase->runOnlyForDeploymentPostprocessing())) {
            phases.push_back(buildPhase);
        }
    }

    auto isKind = [](BuildPhase::Type type) {
        return [type](BuildPhase::shared_ptr const &buildPhase) { return buildPhase->type() == type; };
    };
    auto sources = std::find_if(phases.begin(), phases.end(), isKind(BuildPhase::Type::Sources));
    if (sources != phases.end() && std::none_of(phases.begin(), phases.end(), isKind(BuildPhase::Type::Frameworks))) {
        phases.insert(sources + 1, std::make_shared<pbxproj::PBX::FrameworksBuildPhase>());
    }
    return phases;
}

}

Phase::PhaseInvocations Phase::PhaseInvocations::
Create(Phase::Environment const &phaseEnvironment, pbxproj::PBX::Target::shared_ptr const &target)
{
    Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
    pbxsetting::Environment const &environment = targetEnvironment.environment();

    Tool::SearchPaths searchPaths = Tool::SearchPaths::Create(environment, targetEnvironment.workingDirectory());
    Tool::Context toolContext(targetEnvironment.sdk(), targetEnvironment.toolchains(), targetEnvironment.workingDirectory(), searchPaths);
    Phase::Context phaseContext(toolContext);

    bool deploymentPostprocessing = pbxsetting::Type::ParseBoolean(environment.resolve("DEPLOYMENT_POSTPROCESSING"));
    BuildPhase::vector phases = KeptPhases(target, deploymentPostprocessing);

    int &priority = phaseContext.toolContext().currentPhaseInvocationPriority;
    priority = PriorityStep;
    int highWaterMark = PriorityStep;

    bool complete = true;
    for (BuildPhase::shared_ptr const &buildPhase : phases) {
        complete = ResolvePhase(phaseEnvironment, &phaseContext, buildPhase) && complete;
        priority += PriorityStep;
        if (RaisesHighWaterMark(buildPhase->type())) {
            highWaterMark = std::max(highWaterMark, priority);
        }
    }

    /* Script phases after the last phase of another kind run after the
     * target-wide steps. */
    for (Tool::Invocation &invocation : phaseContext.toolContext().invocations) {
        if (invocation.priority >= highWaterMark) {
            invocation.priority += PriorityStep;
        }
    }
    priority = highWaterMark;

    switch (target->type()) {
        case pbxproj::PBX::Target::Type::Native:
            if (targetEnvironment.productType() != nullptr) {
                if (!Phase::ProductTypeResolver(targetEnvironment.productType()).resolve(phaseEnvironment, &phaseContext)) {
                    fprintf(stderr, "error: unable to resolve product type\n");
                    complete = false;
                }
            }
            if (!Phase::SwiftResolver().resolve(phaseEnvironment, &phaseContext)) {
                fprintf(stderr, "error: unable to resolve swift\n");
                complete = false;
            }
            break;
        case pbxproj::PBX::Target::Type::Legacy:
            if (!Phase::LegacyTargetResolver(std::static_pointer_cast<pbxproj::PBX::LegacyTarget>(target)).resolve(phaseEnvironment, &phaseContext)) {
                fprintf(stderr, "error: unable to resolve legacy script\n");
                complete = false;
            }
            break;
        case pbxproj::PBX::Target::Type::Aggregate:
            break;
    }

    Tool::Context &result = phaseContext.toolContext();
    return Phase::PhaseInvocations(std::move(result.invocations), std::move(result.auxiliaryFiles), complete);
}
