#include <pbxbuild/Phase/CopyFilesResolver.h>
#include "SourceSelection.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/File.h>
#include <pbxbuild/Tool/CopyResolver.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <pbxsetting/Type.h>

#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Phase::CopyFilesResolver::
CopyFilesResolver(std::shared_ptr<pbxproj::PBX::CopyFilesBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::CopyFilesResolver::
~CopyFilesResolver()
{
}

namespace {

/* The folder a destination code names, below the products folder; nothing
 * for an unknown code. Code 0 is the empty base: the path alone, counted
 * from the file-system root (or from the install root, see below). Code 1,
 * Wrapper, is the bundle folder itself (ap.app, so that the path
 * "Contents/Library/LoginItems" lands inside its contents folder). A
 * product that is not a bundle has none of these folders: its settings are
 * empty and every code counts from the products folder. */
ext::optional<pbxsetting::Value>
DestinationBase(int32_t code)
{
    char const *folder = nullptr;
    switch (code) {
        case 0: return pbxsetting::Value::Empty();
        case 1: folder = "WRAPPER_NAME"; break;
        case 6: folder = "EXECUTABLES_FOLDER_PATH"; break;
        case 7: folder = "UNLOCALIZED_RESOURCES_FOLDER_PATH"; break;
        case 8: folder = "PUBLIC_HEADERS_FOLDER_PATH"; break;
        case 9: folder = "PRIVATE_HEADERS_FOLDER_PATH"; break;
        case 10: folder = "FRAMEWORKS_FOLDER_PATH"; break;
        case 11: folder = "SHARED_FRAMEWORKS_FOLDER_PATH"; break;
        case 12: folder = "SHARED_SUPPORT_FOLDER_PATH"; break;
        case 13: folder = "PLUGINS_FOLDER_PATH"; break;
        case 14: folder = "SCRIPTS_FOLDER_PATH"; break;
        case 15: folder = "JAVA_FOLDER_PATH"; break;
        case 16: return pbxsetting::Value::Variable("BUILT_PRODUCTS_DIR") + pbxsetting::Value::String("/");
        default: return ext::nullopt;
    }
    return pbxsetting::Value::Variable("BUILT_PRODUCTS_DIR") + pbxsetting::Value::String("/") + pbxsetting::Value::Variable(folder);
}

}

bool Phase::CopyFilesResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext)
{
    Tool::CopyResolver *copyResolver = phaseContext->copyResolver(phaseEnvironment);
    if (copyResolver == nullptr) {
        return false;
    }

    pbxsetting::Environment const &environment = phaseEnvironment.targetEnvironment().environment();

    /* An unknown code, or code 0 with no path at all, would put the files
     * at the file-system root itself: refuse the phase instead. */
    ext::optional<pbxsetting::Value> base = DestinationBase(_buildPhase->dstSubfolderSpec());
    if (!base) {
        fprintf(stderr, "error: unknown destination %d\n", static_cast<int>(_buildPhase->dstSubfolderSpec()));
        return false;
    }
    std::string path = environment.expand(_buildPhase->dstPath());
    if (_buildPhase->dstSubfolderSpec() == 0 && path.empty()) {
        fprintf(stderr, "error: copy files destination path is empty\n");
        return false;
    }
    /* Code 0 counts the path from the file-system root, whether or not it
     * begins with a slash ("usr/share/man/man1" is "/usr/share/man/man1"). */
    std::string destination = environment.expand(*base) + "/" + path;
    /* With DEPLOYMENT_LOCATION on, such a folder counts from the install
     * root instead, so that a build staged below DSTROOT never writes the
     * host's own folders; an empty root would count from the file-system
     * root after all. A relative root is the project's, as the tools that
     * run in its folder see it. */
    if (_buildPhase->dstSubfolderSpec() == 0 && pbxsetting::Type::ParseBoolean(environment.resolve("DEPLOYMENT_LOCATION"))) {
        std::string root = environment.resolve("INSTALL_ROOT");
        if (root.empty()) {
            fprintf(stderr, "error: copy files destination '%s' goes below INSTALL_ROOT, which is empty\n", path.c_str());
            return false;
        }
        destination = libutil::FSUtil::ResolveRelativePath(root, phaseEnvironment.targetEnvironment().workingDirectory()) + "/" + path;
    }
    /* An empty path, a base ending in a slash ("$(BUILT_PRODUCTS_DIR)/"),
     * a path beginning with one: what a rule's tool writes into it, as
     * well as a copy, names the folder without doubled slashes. */
    destination = libutil::FSUtil::TidyPath(destination);

    std::vector<Tool::Input> inputs = Phase::SkipDuplicateBuildFiles(
        Phase::File::ResolveBuildFiles(libutil::Filesystem::GetDefaultUNSAFE(), phaseEnvironment, environment, _buildPhase->files()),
        "Copy Files");

    if (pbxsetting::Type::ParseBoolean(environment.resolve("APPLY_RULES_IN_COPY_FILES"))) {
        std::vector<std::vector<Tool::Input>> groups = Phase::Context::Group(inputs);
        return phaseContext->resolveBuildFiles(phaseEnvironment, environment, _buildPhase, groups, destination, "com.apple.compilers.pbxcp");
    }

    for (Tool::Input const &input : inputs) {
        copyResolver->resolve(&phaseContext->toolContext(), environment, { input }, destination, "PBXCp");
    }
    return true;
}
