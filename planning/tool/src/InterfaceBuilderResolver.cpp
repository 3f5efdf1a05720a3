#include <pbxbuild/Tool/InterfaceBuilderResolver.h>

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/InterfaceBuilderCommon.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <pbxsetting/Type.h>

#include <cstdio>

using pbxbuild::Tool::InterfaceBuilderCommon;
using pbxbuild::Tool::InterfaceBuilderResolver;
using pbxbuild::Tool::Invocation;

InterfaceBuilderResolver::
InterfaceBuilderResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler) :
    _compiler(compiler)
{
}

void InterfaceBuilderResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs) const
{
    std::string const &workingDirectory = toolContext->workingDirectory;

    std::vector<std::string> regionsAndStrings;
    std::vector<Input> documents;
    for (Input const &input : inputs) {
        if (input.fileType != nullptr && input.fileType->identifier() == "text.plist.strings") {
            regionsAndStrings.push_back(input.localization.value_or(std::string()) + ":" + input.path);
        } else {
            documents.push_back(input);
        }
    }

    pbxsetting::Level level({
        InterfaceBuilderCommon::TargetedDeviceSetting(environment),
        pbxsetting::Setting::Create("IBC_REGIONS_AND_STRINGS_FILES", pbxsetting::Type::FormatList(regionsAndStrings)),
    });
    pbxsetting::Environment settings = environment;
    settings.insertFront(level, false);

    Environment toolEnvironment = Environment::Create(_compiler, settings, workingDirectory, documents, { });
    pbxsetting::Environment const &toolSettings = toolEnvironment.toolEnvironment();
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), { });

    std::vector<std::string> arguments = expansions.arguments();
    std::vector<std::string> deploymentTarget = InterfaceBuilderCommon::DeploymentTargetArguments(toolSettings);
    arguments.insert(arguments.end(), deploymentTarget.begin(), deploymentTarget.end());

    std::vector<std::string> outputs = toolEnvironment.outputs();
    if (_compiler->mightNotEmitAllOutputs().value_or(false) && !outputs.empty()) {
        outputs.resize(1);
    }
    if (_compiler->generatedInfoPlistContentFilePath()) {
        std::string partialInfoPlist = toolSettings.expand(*_compiler->generatedInfoPlistContentFilePath());
        toolContext->additionalInfoPlistContents.push_back(partialInfoPlist);
        outputs.push_back(partialInfoPlist);
    }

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

std::unique_ptr<InterfaceBuilderResolver> InterfaceBuilderResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, std::string const &compilerIdentifier)
{
    pbxspec::PBX::Compiler::shared_ptr compiler = specManager->compiler(compilerIdentifier, specDomains);
    if (compiler == nullptr) {
        fprintf(stderr, "warning: could not find interface builder tool\n");
        return nullptr;
    }
    return std::unique_ptr<InterfaceBuilderResolver>(new InterfaceBuilderResolver(compiler));
}
