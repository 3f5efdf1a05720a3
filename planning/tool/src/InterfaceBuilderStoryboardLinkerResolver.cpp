#include <pbxbuild/Tool/InterfaceBuilderStoryboardLinkerResolver.h>

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/InterfaceBuilderCommon.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <libutil/FSUtil.h>

#include <cstdio>

using pbxbuild::Tool::InterfaceBuilderCommon;
using pbxbuild::Tool::InterfaceBuilderStoryboardLinkerResolver;
using pbxbuild::Tool::Invocation;

InterfaceBuilderStoryboardLinkerResolver::
InterfaceBuilderStoryboardLinkerResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler) :
    _compiler(compiler)
{
}

void InterfaceBuilderStoryboardLinkerResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs) const
{
    std::string const &workingDirectory = toolContext->workingDirectory;

    pbxsetting::Environment settings = environment;
    settings.insertFront(pbxsetting::Level({ InterfaceBuilderCommon::TargetedDeviceSetting(environment) }), false);

    Environment toolEnvironment = Environment::Create(_compiler, settings, workingDirectory, inputs, { });
    pbxsetting::Environment const &toolSettings = toolEnvironment.toolEnvironment();
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), { });

    std::string temporaryResources = toolSettings.resolve("TempResourcesDir");
    std::string productResources = toolSettings.resolve("ProductResourcesDir");
    std::vector<std::string> outputs;
    outputs.reserve(inputs.size());
    for (Input const &input : inputs) {
        outputs.push_back(productResources + "/" + libutil::FSUtil::GetRelativePath(input.path, temporaryResources));
    }

    std::vector<std::string> arguments = expansions.arguments();
    std::vector<std::string> deploymentTarget = InterfaceBuilderCommon::DeploymentTargetArguments(toolSettings);
    arguments.insert(arguments.end(), deploymentTarget.begin(), deploymentTarget.end());

    Invocation invocation;
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = std::move(arguments);
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = std::move(outputs);
    invocation.logMessage = expansions.logMessage();
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(std::move(invocation));
}

std::unique_ptr<InterfaceBuilderStoryboardLinkerResolver> InterfaceBuilderStoryboardLinkerResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    pbxspec::PBX::Compiler::shared_ptr compiler = specManager->compiler("com.apple.xcode.tools.ibtool.storyboard.linker", specDomains);
    if (compiler == nullptr) {
        fprintf(stderr, "warning: could not find interface builder storyboard linker tool\n");
        return nullptr;
    }
    return std::unique_ptr<InterfaceBuilderStoryboardLinkerResolver>(new InterfaceBuilderStoryboardLinkerResolver(compiler));
}
