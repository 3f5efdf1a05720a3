/*
 * Plans a shell script phase by handing its build phase and the target's settings to the script
 * resolver that the phase context supplies.
 */
#include <pbxbuild/Phase/ShellScriptResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Tool/ScriptResolver.h>

namespace Phase = pbxbuild::Phase;

Phase::ShellScriptResolver::
ShellScriptResolver(std::shared_ptr<pbxproj::PBX::ShellScriptBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::ShellScriptResolver::
~ShellScriptResolver()
{
}

bool Phase::ShellScriptResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext)
{
    Tool::ScriptResolver *scriptResolver = phaseContext->scriptResolver(phaseEnvironment);
    // Without a script resolver nothing is planned and the phase fails; otherwise it counts as
    // resolved.
    if (scriptResolver == nullptr) {
        return false;
    }

    scriptResolver->resolve(&phaseContext->toolContext(), phaseEnvironment.targetEnvironment().environment(), _buildPhase);
    return true;
}
