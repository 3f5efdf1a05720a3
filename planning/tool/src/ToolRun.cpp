/*
 * Turns a tool's specification, settings and paths into one Invocation at the end of the context's
 * list. The data passes through three stages, each needing the one before: the tool environment,
 * the options drawn from it, and the expanded command line. The Invocation then takes its fields
 * from all three.
 */
#include "ToolRun.h"

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>

namespace Tool = pbxbuild::Tool;

std::vector<Tool::Invocation::DependencyInfo> Tool::
DirectoryDependencies(pbxspec::PBX::Tool::shared_ptr const &tool, std::vector<Input> const &inputs)
{
    std::vector<Invocation::DependencyInfo> dependencies;
    // A specification that doesn't say counts as no, and the list stays empty.
    if (tool->deeplyStatInputDirectories().value_or(false)) {
        for (Input const &input : inputs) {
            dependencies.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Directory, input.path));
        }
    }
    return dependencies;
}

void Tool::
PlanToolRun(
    Context *toolContext,
    pbxspec::PBX::Tool::shared_ptr const &tool,
    pbxsetting::Environment const &environment,
    std::vector<Input> const &inputs,
    std::vector<std::string> const &outputs,
    std::vector<std::string> const &specialArguments,
    std::string const &logMessage,
    bool directoryDependencies)
{
    // A reference into the context, so the context must outlive every use below.
    std::string const &workingDirectory = toolContext->workingDirectory;
    Environment toolEnvironment = Environment::Create(tool, environment, workingDirectory, inputs, outputs);
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), specialArguments);

    Invocation invocation;
    if (directoryDependencies) {
        invocation.dependencyInfo = DirectoryDependencies(tool, inputs);
    }
    // The executable comes from the expanded command line, so the template decides which program
    // runs.
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = expansions.arguments();
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = toolEnvironment.outputs(workingDirectory);
    // The caller's text wins; an empty one falls back to the specification's.
    invocation.logMessage = logMessage.empty() ? expansions.logMessage() : logMessage;
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(std::move(invocation));
}
