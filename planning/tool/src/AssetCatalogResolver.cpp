/*
 * Plans one run of the asset catalog compiler for a set of inputs and appends it to the context's
 * invocations. The inputs are split into catalogues and strings files, and each group is handed
 * over as a setting, so the specification's options and command-line template can pick them up.
 * Platform and deployment target arguments are then added, and the whole list is filtered before
 * it goes into the invocation. The outputs are the compiled catalogue archive and, if the
 * specification names one, a partial property list that is also recorded in the context.
 */
#include <pbxbuild/Tool/AssetCatalogResolver.h>

#include "ToolRun.h"

#include <pbxbuild/Tool/Environment.h>
#include <pbxbuild/Tool/InterfaceBuilderCommon.h>
#include <pbxbuild/Tool/OptionsResult.h>
#include <pbxbuild/Tool/Tokens.h>
#include <libutil/FSUtil.h>
#include <pbxsetting/Type.h>

#include <cstdio>

using pbxbuild::Tool::AssetCatalogResolver;
using pbxbuild::Tool::InterfaceBuilderCommon;
using pbxbuild::Tool::Invocation;
using libutil::FSUtil;

namespace {

bool
IsStringsFile(pbxbuild::Tool::Input const &input)
{
    // An input without a file type counts as a catalogue, since only a known type can mark it as
    // strings.
    return input.fileType != nullptr && input.fileType->identifier() == "text.plist.strings";
}

}

AssetCatalogResolver::
AssetCatalogResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler) :
    _compiler(compiler)
{
}

// For example, "--optimization", "space", "", "a.xcassets" becomes just "a.xcassets": the option
// and its value are skipped together and empty words are dropped. An "--optimization" in last
// place has no value to skip, and the loop simply ends.
std::vector<std::string> AssetCatalogResolver::
FilterArguments(std::vector<std::string> const &arguments)
{
    /* The optimization is not passed on; its value goes with it, or it
     * would reach the compiler as one more catalogue. */
    std::vector<std::string> result;
    result.reserve(arguments.size());
    for (size_t i = 0; i < arguments.size(); i++) {
        if (arguments[i] == "--optimization") {
            i++;
        } else if (!arguments[i].empty()) {
            result.push_back(arguments[i]);
        }
    }
    return result;
}

void AssetCatalogResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs) const
{
    std::string const &workingDirectory = toolContext->workingDirectory;

    std::vector<std::string> catalogues;
    std::vector<std::string> stickerPackStrings;
    std::vector<std::string> absoluteInputs;
    for (Input const &input : inputs) {
        if (IsStringsFile(input)) {
            // A file "en.lproj/Pack.strings" localized as "en" gives
            // "Pack:en:en.lproj/Pack.strings". Without a localization the middle field is empty
            // but both colons stay, so the field positions hold.
            stickerPackStrings.push_back(FSUtil::GetBaseNameWithoutExtension(input.path) + ":" + input.localization.value_or(std::string()) + ":" + input.path);
        } else {
            catalogues.push_back(input.path);
        }
        // Both kinds of input are kept here, so the invocation lists the strings files as inputs
        // too, not just the catalogues.
        absoluteInputs.push_back(FSUtil::ResolveRelativePath(input.path, workingDirectory));
    }

    pbxsetting::Level level({
        InterfaceBuilderCommon::TargetedDeviceSetting(environment),
        pbxsetting::Setting::Create("ASSETCATALOG_COMPILER_INPUTS", pbxsetting::Type::FormatList(catalogues)),
        pbxsetting::Setting::Create("ASSETCATALOG_COMPILER_STICKER_PACK_STRINGS", pbxsetting::Type::FormatList(stickerPackStrings)),
    });
    pbxsetting::Environment settings = environment;
    // This has to happen before the tool environment is created, because the options and the
    // template are worked out from that environment.
    settings.insertFront(level, false);

    Environment toolEnvironment = Environment::Create(_compiler, settings, workingDirectory, { }, { });
    pbxsetting::Environment const &toolSettings = toolEnvironment.toolEnvironment();
    OptionsResult options = OptionsResult::Create(toolEnvironment, workingDirectory, nullptr);
    // The options are passed as an lvalue and so are not emptied; their environment is still read
    // further down.
    Tokens::ToolExpansions expansions = Tokens::ExpandTool(toolEnvironment, options, std::string(), { });

    std::vector<std::string> arguments = expansions.arguments();
    arguments.push_back("--platform");
    arguments.push_back(toolSettings.resolve("PLATFORM_NAME"));
    std::vector<std::string> deploymentTarget = InterfaceBuilderCommon::DeploymentTargetArguments(toolSettings);
    arguments.insert(arguments.end(), deploymentTarget.begin(), deploymentTarget.end());

    std::vector<std::string> outputs = { toolSettings.expand(pbxsetting::Value::Parse("$(ProductResourcesDir)/Assets.car")) };
    if (_compiler->generatedInfoPlistContentFilePath()) {
        std::string partialInfoPlist = toolSettings.expand(*_compiler->generatedInfoPlistContentFilePath());
        // The same path goes to the context and to this run's outputs, so whoever takes it from
        // the context refers to a file that this run declares it makes.
        toolContext->additionalInfoPlistContents.push_back(partialInfoPlist);
        outputs.push_back(partialInfoPlist);
    }

    Invocation invocation;
    if (_compiler->dependencyInfoFile()) {
        invocation.dependencyInfo.push_back(Invocation::DependencyInfo(dependency::DependencyInfoFormat::Binary, toolSettings.expand(*_compiler->dependencyInfoFile())));
    }
    std::vector<Invocation::DependencyInfo> folders = DirectoryDependencies(_compiler, inputs);
    invocation.dependencyInfo.insert(invocation.dependencyInfo.end(), folders.begin(), folders.end());
    invocation.executable = Invocation::Executable::Determine(expansions.executable());
    // Filtering comes last so that it covers the template's words and the appended platform
    // arguments alike.
    invocation.arguments = FilterArguments(arguments);
    invocation.environment = options.environment();
    invocation.workingDirectory = workingDirectory;
    invocation.inputs = absoluteInputs;
    invocation.outputs = outputs;
    invocation.logMessage = expansions.logMessage();
    invocation.priority = toolContext->currentPhaseInvocationPriority;
    toolContext->invocations.push_back(std::move(invocation));
}

std::unique_ptr<AssetCatalogResolver> AssetCatalogResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains)
{
    pbxspec::PBX::Compiler::shared_ptr compiler = specManager->compiler("com.apple.compilers.assetcatalog", specDomains);
    // The caller gets null after the warning and must test for it before calling resolve.
    if (compiler == nullptr) {
        fprintf(stderr, "warning: could not find asset catalog compiler\n");
        return nullptr;
    }
    return std::unique_ptr<AssetCatalogResolver>(new AssetCatalogResolver(compiler));
}
