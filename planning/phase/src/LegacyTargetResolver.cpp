/*
 * Plans a legacy target by handing the target itself, with its environment, to the script
 * resolver, which records the work in the tool context. It reports failure only when no script
 * resolver can be had.
 */
#include <pbxbuild/Phase/LegacyTargetResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Tool/ScriptResolver.h>

namespace Phase = pbxbuild::Phase;

Phase::LegacyTargetResolver::
LegacyTargetResolver(std::shared_ptr<pbxproj::PBX::LegacyTarget> const &legacyTarget) :
    _legacyTarget(legacyTarget)
{
}

Phase::LegacyTargetResolver::
~LegacyTargetResolver()
{
}

bool Phase::LegacyTargetResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext)
{
    Tool::ScriptResolver *scriptResolver = phaseContext->scriptResolver(phaseEnvironment);
    if (scriptResolver == nullptr) {
        return false;
    }

    scriptResolver->resolve(&phaseContext->toolContext(), phaseEnvironment.targetEnvironment().environment(), _legacyTarget);
    return true;
}
