#include <pbxbuild/Tool/ToolResolver.h>

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>

#include <cstdio>

using pbxbuild::Tool::ToolResolver;
using pbxbuild::Tool::Invocation;

namespace {

void
Plan(pbxbuild::Tool::Context *toolContext, pbxspec::PBX::Tool::shared_ptr const &tool, pbxsetting::Environment const &environment, std::vector<pbxbuild::Tool::Input> const &inputs, std::vector<std::string> const &outputs, std::string const &logMessage, bool directoryDependencies)
{
    using namespace pbxbuild::Tool;
    std::string const &workingDirectory = toolContext->workingDirectory;
    Environment toolEnvironment = Environment::Create(tool, environment, workingDirectory, inputs, outputs);
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), {});

    Invocation invocation;
    if (directoryDependencies && tool->deeplyStatInputDirectories().value_or(false)) {
        for (Input const &input : inputs) {
            invocation.dependencyInfo.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Directory, input.path));
        }
    }
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = expansions.arguments();
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = toolEnvironment.outputs(workingDirectory);
    invocation.logMessage = logMessage.empty() ? expansions.logMessage() : logMessage;
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(invocation);
}

}

ToolResolver::
ToolResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

void ToolResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::string const &outputDirectory, std::string const &logMessage) const
{
    Plan(toolContext, _tool, environment, inputs, {}, logMessage, true);
}

void ToolResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::vector<std::string> const &outputs, std::string const &logMessage) const
{
    Plan(toolContext, _tool, environment, inputs, outputs, logMessage, false);
}

std::unique_ptr<ToolResolver> ToolResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, std::string const &identifier)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool(identifier, specDomains);
    if (tool == nullptr) {
        tool = specManager->compiler(identifier, specDomains);
    }
    if (tool == nullptr) {
        tool = specManager->linker(identifier, specDomains);
    }
    if (tool == nullptr) {
        fprintf(stderr, "warning: could not find tool %s\n", identifier.c_str());
        return nullptr;
    }
    return std::unique_ptr<ToolResolver>(new ToolResolver(tool));
}
