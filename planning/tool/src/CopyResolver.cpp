#include <pbxbuild/Tool/CopyResolver.h>

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <libutil/FSUtil.h>

#include <cstdio>

using pbxbuild::Tool::CopyResolver;
using pbxbuild::Tool::Invocation;

CopyResolver::
CopyResolver(pbxspec::PBX::Tool::shared_ptr const &tool) :
    _tool(tool)
{
}

void CopyResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs, std::string const &outputDirectory, std::string const &ruleName) const
{
    pbxsetting::Environment settings = environment;
    settings.insertFront(pbxsetting::Level({ pbxsetting::Setting::Create("pbxcp_rule_name", ruleName) }), false);

    std::vector<std::string> outputs;
    std::vector<std::string> specialArgs;
    for (Input const &input : inputs) {
        outputs.push_back(outputDirectory + "/" + libutil::FSUtil::GetBaseName(input.path));
        specialArgs.push_back(input.path);
    }
    specialArgs.push_back(outputDirectory);

    std::string const &workingDirectory = toolContext->workingDirectory;
    Environment toolEnvironment = Environment::Create(_tool, settings, workingDirectory, inputs, outputs);
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), specialArgs);

    Invocation invocation;
    if (_tool->deeplyStatInputDirectories().value_or(false)) {
        for (Input const &input : inputs) {
            invocation.dependencyInfo.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Directory, input.path));
        }
    }
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    invocation.arguments = expansions.arguments();
    invocation.logMessage = expansions.logMessage();
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = toolEnvironment.inputs(workingDirectory);
    invocation.outputs = toolEnvironment.outputs(workingDirectory);
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(invocation);
}

std::unique_ptr<CopyResolver> CopyResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool("com.apple.compilers.pbxcp", specDomains);
    if (tool == nullptr) {
        fprintf(stderr, "warning: could not find copy tool\n");
        return nullptr;
    }
    return std::unique_ptr<CopyResolver>(new CopyResolver(tool));
}
