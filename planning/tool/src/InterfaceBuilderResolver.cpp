/*
 * Plans one Interface Builder run over a group of documents and the strings files that localize
 * them. resolve sorts the inputs into the two kinds, passes the strings through a setting and the
 * documents as inputs, and leaves the rest to PlanInterfaceBuilderRun. The callback it supplies
 * decides the outputs and also records the partial Info.plist in the context, where the Info.plist
 * step picks it up.
 */
#include <pbxbuild/Tool/InterfaceBuilderResolver.h>

#include "InterfaceBuilderRun.h"

#include <pbxsetting/Type.h>

#include <cstdio>

using pbxbuild::Tool::InterfaceBuilderResolver;

InterfaceBuilderResolver::
InterfaceBuilderResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler) :
    _compiler(compiler)
{
}

void InterfaceBuilderResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs) const
{
    std::vector<std::string> regionsAndStrings;
    std::vector<Input> documents;
    for (Input const &input : inputs) {
        if (input.fileType != nullptr && input.fileType->identifier() == "text.plist.strings") {
            // Region and path are joined by a colon: "en" and "en.lproj/Main.strings" give
            // "en:en.lproj/Main.strings". Without a localization the entry starts with the colon.
            regionsAndStrings.push_back(input.localization.value_or(std::string()) + ":" + input.path);
        } else {
            documents.push_back(input);
        }
    }

    std::vector<pbxsetting::Setting> settings = {
        pbxsetting::Setting::Create("IBC_REGIONS_AND_STRINGS_FILES", pbxsetting::Type::FormatList(regionsAndStrings)),
    };
    PlanInterfaceBuilderRun(toolContext, _compiler, environment, settings, documents, [&](Environment const &toolEnvironment) {
        std::vector<std::string> outputs = toolEnvironment.outputs();
        // A tool that may skip some of its outputs is held to the first one alone.
        if (_compiler->mightNotEmitAllOutputs().value_or(false) && !outputs.empty()) {
            outputs.resize(1);
        }
        // This has to follow the cut above, or the partial list would be dropped from the outputs
        // again.
        if (_compiler->generatedInfoPlistContentFilePath()) {
            std::string partialInfoPlist = toolEnvironment.toolEnvironment().expand(*_compiler->generatedInfoPlistContentFilePath());
            toolContext->additionalInfoPlistContents.push_back(partialInfoPlist);
            outputs.push_back(partialInfoPlist);
        }
        return outputs;
    });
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
