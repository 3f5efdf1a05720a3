/*
 * Plans the module maps of a target that defines a module. The tool's resolver is run first, its
 * results are read back from the shared tool context, and each map found is written as an
 * auxiliary file and then copied to its final folder.
 */
#include <pbxbuild/Phase/ModuleMapResolver.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Tool/CopyResolver.h>
#include <pbxbuild/Tool/ModuleMapResolver.h>
#include <pbxsetting/Type.h>
#include <libutil/FSUtil.h>

#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Phase::ModuleMapResolver::
ModuleMapResolver()
{
}

Phase::ModuleMapResolver::
~ModuleMapResolver()
{
}

namespace {

/* Writes the module map below the target's intermediates and copies it
 * into the product's Modules folder under the same name. */
void
ProcessModuleMap(Tool::Context *toolContext, pbxsetting::Environment const &environment, Tool::CopyResolver const *copyResolver, Tool::ModuleMapInfo::Entry const &entry)
{
    // The copy below reads this file, so it has to be registered as an auxiliary file for the copy
    // to have a source.
    toolContext->auxiliaryFiles.push_back(Tool::AuxiliaryFile(entry.intermediatePath, { entry.contents }, false));

    Tool::Input input = Tool::Input(entry.intermediatePath, nullptr);
    // Only the folder of finalPath is passed on, so the file name in the product comes from
    // intermediatePath.
    copyResolver->resolve(toolContext, environment, { input }, libutil::FSUtil::GetDirectoryName(entry.finalPath), "Ditto");
}

}

bool Phase::ModuleMapResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext) const
{
    std::unique_ptr<Tool::ModuleMapResolver> moduleMapResolver = Tool::ModuleMapResolver::Create();

    Tool::CopyResolver *copyResolver = phaseContext->copyResolver(phaseEnvironment);
    // Checked before DEFINES_MODULE, so a missing copy tool fails the phase even for a target that
    // defines no module.
    if (moduleMapResolver == nullptr || copyResolver == nullptr) {
        fprintf(stderr, "warning: failed to get copy tool for module map\n");
        return false;
    }

    pbxsetting::Environment const &environment = phaseEnvironment.targetEnvironment().environment();
    Tool::Context *toolContext = &phaseContext->toolContext();
    // Has to run before moduleMapInfo is read below, and it runs whether or not DEFINES_MODULE is
    // set.
    moduleMapResolver->resolve(toolContext, environment, phaseEnvironment.target());

    if (pbxsetting::Type::ParseBoolean(environment.resolve("DEFINES_MODULE"))) {
        Tool::ModuleMapInfo const &moduleMapInfo = toolContext->moduleMapInfo;
        if (moduleMapInfo.modulemap) {
            ProcessModuleMap(toolContext, environment, copyResolver, *moduleMapInfo.modulemap);
        } else {
            // Only a warning: the phase still succeeds and a private module map is still handled.
            fprintf(stderr, "warning: target defines module, but has no umbrella header\n");
        }
        // The private map is optional, so its absence passes without a message.
        if (moduleMapInfo.privateModulemap) {
            ProcessModuleMap(toolContext, environment, copyResolver, *moduleMapInfo.privateModulemap);
        }
    }

    return true;
}
