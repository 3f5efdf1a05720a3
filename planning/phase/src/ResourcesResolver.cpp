#include <pbxbuild/Phase/ResourcesResolver.h>
#include "SourceSelection.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/File.h>
#include <pbxbuild/Tool/InterfaceBuilderStoryboardLinkerResolver.h>
#include <libutil/Filesystem.h>
#include <libutil/FSUtil.h>

#include <algorithm>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Phase::ResourcesResolver::
ResourcesResolver(std::shared_ptr<pbxproj::PBX::ResourcesBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::ResourcesResolver::
~ResourcesResolver()
{
}

bool Phase::ResourcesResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext)
{
    Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
    pbxsetting::Environment const &environment = targetEnvironment.environment();

    /* A product that is not a bundle has no resources folder of its own:
     * its resources go into the products folder. */
    std::string resourcesDirectory = environment.resolve("BUILT_PRODUCTS_DIR");
    std::string resourcesFolder = environment.resolve("UNLOCALIZED_RESOURCES_FOLDER_PATH");
    if (!resourcesFolder.empty()) {
        resourcesDirectory += "/" + resourcesFolder;
    }

    std::vector<Tool::Input> inputs = Phase::SkipDuplicateBuildFiles(
        Phase::File::ResolveBuildFiles(libutil::Filesystem::GetDefaultUNSAFE(), phaseEnvironment, environment, _buildPhase->files()),
        "Copy Bundle Resources");
    std::vector<std::vector<Tool::Input>> groups = Phase::Context::Group(Phase::SourceFilter(environment).select(inputs));
    if (!phaseContext->resolveBuildFiles(phaseEnvironment, environment, _buildPhase, groups, resourcesDirectory, "com.apple.compilers.pbxcp")) {
        return false;
    }

    std::unique_ptr<Tool::InterfaceBuilderStoryboardLinkerResolver> storyboardLinker =
        Tool::InterfaceBuilderStoryboardLinkerResolver::Create(phaseEnvironment.buildEnvironment().specManager(), targetEnvironment.specDomains());
    if (storyboardLinker == nullptr) {
        return false;
    }

    /* Every storyboard compiled so far for the target, in planning order.
     * The links of earlier phases take compiled storyboards themselves:
     * their outputs are linked storyboards, not ones to link again (the
     * link would read the very folder it writes). */
    auto isCompiledStoryboard = [](std::string const &path) {
        return libutil::FSUtil::GetFileExtension(path) == "storyboardc";
    };
    std::vector<Tool::Input> storyboards;
    for (Tool::Invocation const &invocation : phaseContext->toolContext().invocations) {
        if (std::any_of(invocation.inputs.begin(), invocation.inputs.end(), isCompiledStoryboard)) {
            continue;
        }
        for (std::string const &output : invocation.outputs) {
            if (isCompiledStoryboard(output)) {
                storyboards.push_back(Tool::Input(output, nullptr));
            }
        }
    }
    if (!storyboards.empty()) {
        storyboardLinker->resolve(&phaseContext->toolContext(), environment, storyboards);
    }

    return true;
}
