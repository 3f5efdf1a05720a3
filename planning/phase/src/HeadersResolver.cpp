/*
 * Plans the copying of a target's headers into its public and private header folders. Build files
 * are resolved to inputs, duplicates are filtered out, and the attributes of each remaining input
 * choose its folder. The copies are added to the tool context of the phase.
 */
#include <pbxbuild/Phase/HeadersResolver.h>
#include "SourceSelection.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/File.h>
#include <pbxbuild/Tool/CopyResolver.h>
#include <libutil/Filesystem.h>

#include <algorithm>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Phase::HeadersResolver::
HeadersResolver(std::shared_ptr<pbxproj::PBX::HeadersBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::HeadersResolver::
~HeadersResolver()
{
}

namespace {

bool
HasAttribute(Tool::Input const &input, std::string const &attribute)
{
    // An input without an attribute list has no attribute at all; the first test also guards the
    // dereferences after it.
    return input.attributes && std::find(input.attributes->begin(), input.attributes->end(), attribute) != input.attributes->end();
}

}

bool Phase::HeadersResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext)
{
    Tool::CopyResolver *copyResolver = phaseContext->copyResolver(phaseEnvironment);
    if (copyResolver == nullptr) {
        return false;
    }

    pbxsetting::Environment const &environment = phaseEnvironment.targetEnvironment().environment();
    std::string targetBuildDirectory = environment.resolve("TARGET_BUILD_DIR");
    // Both folders are relative to TARGET_BUILD_DIR and are worked out once, since they do not
    // depend on the header.
    std::string publicDirectory = targetBuildDirectory + "/" + environment.resolve("PUBLIC_HEADERS_FOLDER_PATH");
    std::string privateDirectory = targetBuildDirectory + "/" + environment.resolve("PRIVATE_HEADERS_FOLDER_PATH");

    // Resolving comes first because the duplicate filter works on inputs, not on build files.
    std::vector<Tool::Input> inputs = Phase::SkipDuplicateBuildFiles(
        Phase::File::ResolveBuildFiles(libutil::Filesystem::GetDefaultUNSAFE(), phaseEnvironment, environment, _buildPhase->files()),
        "Headers");
    for (Tool::Input const &input : inputs) {
        /* A header marked both ways is public. */
        std::string const *directory = nullptr;
        if (HasAttribute(input, "Public")) {
            directory = &publicDirectory;
        } else if (HasAttribute(input, "Private")) {
            directory = &privateDirectory;
        } else {
            // A header marked neither way is not copied, and this is not an error.
            continue;
        }
        // Called once per header, as neighbouring headers may go to different folders.
        copyResolver->resolve(&phaseContext->toolContext(), environment, { input }, *directory, "CpHeader");
    }
    return true;
}
