#include <pbxbuild/Phase/SwiftResolver.h>

#include "CompilerDispatch.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/File.h>
#include <pbxsetting/Type.h>
#include <libutil/Filesystem.h>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Phase::SwiftResolver::
SwiftResolver()
{
}

Phase::SwiftResolver::
~SwiftResolver()
{
}

namespace {

bool
IsApplication(pbxspec::PBX::Specification::shared_ptr specification)
{
    for (; specification != nullptr; specification = specification->base()) {
        if (specification->identifier() == "com.apple.product-type.application") {
            return true;
        }
    }
    return false;
}

}

bool Phase::SwiftResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext) const
{
    Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
    pbxsetting::Environment const &environment = targetEnvironment.environment();
    pbxspec::PBX::ProductType::shared_ptr const &productType = targetEnvironment.productType();

    bool needed = pbxsetting::Type::ParseBoolean(environment.resolve("EMBEDDED_CONTENT_CONTAINS_SWIFT")) ||
        (IsApplication(productType) && !phaseContext->toolContext().swiftModuleInfo.empty());
    if (!needed) {
        return true;
    }
    if (productType == nullptr || !productType->isWrapper().value_or(false)) {
        return true;
    }

    std::string targetBuildDirectory = environment.resolve("TARGET_BUILD_DIR");
    Tool::Input executable = Tool::Input(targetBuildDirectory + "/" + environment.resolve("EXECUTABLE_PATH"), nullptr);

    std::vector<std::string> foldersToScan;
    for (char const *setting : { "FRAMEWORKS_FOLDER_PATH", "PLUGINS_FOLDER_PATH" }) {
        std::string folder = environment.resolve(setting);
        if (!folder.empty()) {
            foldersToScan.push_back(targetBuildDirectory + "/" + folder);
        }
    }
    for (pbxproj::PBX::BuildPhase::shared_ptr const &buildPhase : phaseEnvironment.target()->buildPhases()) {
        if (buildPhase == nullptr || buildPhase->type() != pbxproj::PBX::BuildPhase::Type::Frameworks) {
            continue;
        }
        for (Tool::Input const &input : Phase::File::ResolveBuildFiles(libutil::Filesystem::GetDefaultUNSAFE(), phaseEnvironment, environment, buildPhase->files())) {
            if (input.fileType != nullptr && input.fileType->isFrameworkWrapper().value_or(false)) {
                foldersToScan.push_back(input.path);
            }
        }
    }

    return CompilerDispatch::SwiftStandardLibrary(phaseContext, phaseEnvironment, environment, executable, foldersToScan);
}
