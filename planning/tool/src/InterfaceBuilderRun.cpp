/*
 * Holds the planning shared by the Interface Builder resolvers, which differ only in the extra
 * settings and in how outputs are named. The settings are layered first, then the tool's
 * environment, options and command line are made from them, and one invocation is appended to the
 * context.
 */
#include "InterfaceBuilderRun.h"

#include <pbxbuild/Tool/InterfaceBuilderCommon.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>

void pbxbuild::Tool::
PlanInterfaceBuilderRun(
    Context *toolContext,
    pbxspec::PBX::Compiler::shared_ptr const &compiler,
    pbxsetting::Environment const &environment,
    std::vector<pbxsetting::Setting> const &settings,
    std::vector<Input> const &inputs,
    InterfaceBuilderOutputs const &outputs)
{
    std::string const &workingDirectory = toolContext->workingDirectory;

    std::vector<pbxsetting::Setting> front = { InterfaceBuilderCommon::TargetedDeviceSetting(environment) };
    front.insert(front.end(), settings.begin(), settings.end());
    pbxsetting::Environment runSettings = environment;
    runSettings.insertFront(pbxsetting::Level(front), false);

    // No outputs are given here, because the callback works them out later from this very
    // environment.
    Environment toolEnvironment = Environment::Create(compiler, runSettings, workingDirectory, inputs, { });
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), { });

    std::vector<std::string> arguments = expansions.arguments();
    // Read from the tool's environment, not the caller's, so the settings added in front count
    // too. The list may be empty, and then the arguments stay as expanded.
    std::vector<std::string> deploymentTarget = InterfaceBuilderCommon::DeploymentTargetArguments(toolEnvironment.toolEnvironment());
    arguments.insert(arguments.end(), deploymentTarget.begin(), deploymentTarget.end());

    Invocation invocation;
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = std::move(arguments);
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    // The callback runs exactly once per plan, before the invocation is appended, and may itself
    // change the context.
    invocation.outputs = outputs(toolEnvironment);
    invocation.logMessage = expansions.logMessage();
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(std::move(invocation));
}
