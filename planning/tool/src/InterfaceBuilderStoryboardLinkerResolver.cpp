/*
 * Plans the run that links compiled storyboards into the product's resources. All inputs go into
 * one invocation, and each gets one output at the same relative place under the product's resource
 * folder. Create gives null, after a warning, when the linker's specification is not found.
 */
#include <pbxbuild/Tool/InterfaceBuilderStoryboardLinkerResolver.h>

#include "InterfaceBuilderRun.h"

#include <libutil/FSUtil.h>

#include <cstdio>

using pbxbuild::Tool::InterfaceBuilderStoryboardLinkerResolver;

InterfaceBuilderStoryboardLinkerResolver::
InterfaceBuilderStoryboardLinkerResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler) :
    _compiler(compiler)
{
}

void InterfaceBuilderStoryboardLinkerResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs) const
{
    // The callback captures the inputs by reference; that holds because it is called before
    // PlanInterfaceBuilderRun returns and is not kept.
    PlanInterfaceBuilderRun(toolContext, _compiler, environment, { }, inputs, [&](Environment const &toolEnvironment) {
        pbxsetting::Environment const &toolSettings = toolEnvironment.toolEnvironment();
        std::string temporaryResources = toolSettings.resolve("TempResourcesDir");
        std::string productResources = toolSettings.resolve("ProductResourcesDir");
        std::vector<std::string> outputs;
        outputs.reserve(inputs.size());
        for (Input const &input : inputs) {
            // With temporary folder "/t" and product folder "/p", the input
            // "/t/Base.lproj/Main.storyboardc" becomes "/p/Base.lproj/Main.storyboardc". The
            // mapping relies on inputs lying under the temporary folder.
            outputs.push_back(productResources + "/" + libutil::FSUtil::GetRelativePath(input.path, temporaryResources));
        }
        return outputs;
    });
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
