/*
 * Turns the build files of a phase into tool inputs, each carrying a path, a file type, the
 * target's build rule and the build file's own flags. The kind of item a build file refers to
 * decides how its path is found: stored paths are expanded in the given environment, while
 * products of other targets are located through the settings of the target that makes them. A
 * variant group gives one input per localized child, and entries that cannot be resolved are
 * reported and left out. The result can therefore be shorter or longer than the list passed in,
 * and positions in the two need not match.
 */
#include <pbxbuild/Phase/File.h>

#include "CompileSourcesAs.h"

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/FileTypeResolver.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxproj/PBX/ContainerItemProxy.h>
#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/PBX/NativeTarget.h>
#include <pbxproj/PBX/ReferenceProxy.h>
#include <pbxproj/PBX/VariantGroup.h>
#include <pbxproj/XC/VersionGroup.h>

#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

namespace {

// Returns a reference, so the list has to outlive the call; the static local is built on first use
// and shared afterwards.
std::vector<std::string> const &
AnyDomain()
{
    static std::vector<std::string> const domains = { pbxspec::Manager::AnyDomain() };
    return domains;
}

/* The input of one file: its type, the planning target's rule for it and
 * the build file's facts. */
Tool::Input
MakeInput(
    Phase::Environment const &phaseEnvironment,
    pbxproj::PBX::BuildFile::shared_ptr const &buildFile,
    std::string const &path,
    pbxspec::PBX::FileType::shared_ptr const &fileType,
    ext::optional<std::string> const &fileNameDisambiguator,
    ext::optional<std::string> const &localization,
    ext::optional<std::string> const &localizationGroupIdentifier)
{
    // The rule is looked up by both type and path, so the path must already be expanded when this
    // is called.
    return Tool::Input(
        path,
        fileType,
        phaseEnvironment.targetEnvironment().buildRules().resolve(fileType, path),
        fileNameDisambiguator,
        localization,
        localizationGroupIdentifier,
        buildFile->attributes(),
        buildFile->compilerFlags());
}

/* Where the target that makes a product puts it in the configuration
 * being built: its own products folder and product name, which may differ
 * from the name the project file stored for the reference. Nothing when
 * that target's settings cannot be had. */
ext::optional<std::string>
ProductPath(Phase::Environment const &phaseEnvironment, pbxproj::PBX::Target::shared_ptr const &producer)
{
    // The producer is evaluated under the same build environment as the planning target, so both
    // agree on things such as the configuration.
    ext::optional<pbxbuild::Target::Environment> environment = phaseEnvironment.buildContext().targetEnvironment(phaseEnvironment.buildEnvironment(), producer);
    if (!environment) {
        return ext::nullopt;
    }
    /* The target's environment holds its products folder made absolute
     * against its own project's folder (CONFIGURATION_BUILD_DIR = ../bin). */
    pbxsetting::Environment const &settings = environment->environment();
    // With BUILT_PRODUCTS_DIR = /build/Debug and FULL_PRODUCT_NAME = libFoo.a this gives
    // /build/Debug/libFoo.a.
    return settings.resolve("BUILT_PRODUCTS_DIR") + "/" + settings.resolve("FULL_PRODUCT_NAME");
}

/* The path of a file reference of the planning target's project: the
 * product of another target there comes from that target's settings. */
std::string
FileReferencePath(Phase::Environment const &phaseEnvironment, pbxsetting::Environment const &environment, pbxproj::PBX::FileReference const &fileReference)
{
    // Only a reference into the products folder can stand for another target's output, so other
    // source trees skip the lookup.
    if (fileReference.sourceTree() != "BUILT_PRODUCTS_DIR") {
        return environment.expand(fileReference.resolve());
    }
    pbxproj::PBX::Project::shared_ptr project = phaseEnvironment.target()->project();
    // The reference's own identifier is the key here because product and planning target share a
    // project; a proxied reference below uses the remote identifier in the other project instead.
    // The planning target's own product also keeps its stored path.
    auto producer = phaseEnvironment.buildContext().resolveProductIdentifier(project, std::string(fileReference.identifier()));
    /* A product of a kind the developer folder does not know keeps its
     * stored path: its target cannot be planned, and says so itself. */
    if (producer && producer->first != phaseEnvironment.target() &&
        phaseEnvironment.buildEnvironment().specManager()->productType(
            std::static_pointer_cast<pbxproj::PBX::NativeTarget>(producer->first)->productType(),
            phaseEnvironment.targetEnvironment().specDomains()) != nullptr) {
        // If the producer's settings cannot be had, control falls through to the stored path. A
        // proxied reference has no such fallback and is dropped with an error.
        if (ext::optional<std::string> path = ProductPath(phaseEnvironment, producer->first)) {
            return *path;
        }
    }
    return environment.expand(fileReference.resolve());
}

}

// The environment argument is used to expand stored paths, whereas rules and disambiguators come
// from the target environment inside phaseEnvironment. Nothing here makes the caller fail:
// problems are printed and the remaining build files are still resolved.
std::vector<Tool::Input> Phase::File::
ResolveBuildFiles(
    libutil::Filesystem const *filesystem,
    Phase::Environment const &phaseEnvironment,
    pbxsetting::Environment const &environment,
    pbxproj::PBX::BuildFile::vector const &buildFiles)
{
    pbxspec::Manager::shared_ptr const &specManager = phaseEnvironment.buildEnvironment().specManager();
    Target::Environment::BuildFileDisambiguation const &disambiguation = phaseEnvironment.targetEnvironment().buildFileDisambiguation();

    std::vector<Tool::Input> inputs;
    inputs.reserve(buildFiles.size());

    for (pbxproj::PBX::BuildFile::shared_ptr const &buildFile : buildFiles) {
        // A missing reference costs only this entry; the check must come first because the item is
        // dereferenced below.
        if (buildFile == nullptr || buildFile->fileRef() == nullptr) {
            fprintf(stderr, "warning: build phase input does not reference a file\n");
            continue;
        }
        pbxproj::PBX::GroupItem::shared_ptr const &item = buildFile->fileRef();

        ext::optional<std::string> fileNameDisambiguator;
        // The table is keyed by build file, not by path, and a build file without an entry simply
        // gets no disambiguator.
        auto found = disambiguation.find(buildFile);
        if (found != disambiguation.end()) {
            fileNameDisambiguator = found->second;
        }

        switch (item->type()) {
            case pbxproj::PBX::GroupItem::Type::FileReference: {
                auto fileReference = std::static_pointer_cast<pbxproj::PBX::FileReference>(item);
                std::string path = FileReferencePath(phaseEnvironment, environment, *fileReference);
                // The type found from the reference and path is passed through CompileSourcesAs,
                // which may depend on the environment's settings. This is done for plain file
                // references only; the other kinds below keep the type the resolver gives them.
                pbxspec::PBX::FileType::shared_ptr fileType = CompileSourcesAs::Type(*specManager, AnyDomain(), environment, *fileReference,
                    FileTypeResolver::Resolve(filesystem, specManager, AnyDomain(), fileReference, path));
                inputs.push_back(MakeInput(phaseEnvironment, buildFile, path, fileType, fileNameDisambiguator, ext::nullopt, ext::nullopt));
                break;
            }
            case pbxproj::PBX::GroupItem::Type::VersionGroup: {
                auto versionGroup = std::static_pointer_cast<pbxproj::XC::VersionGroup>(item);
                // A version group becomes one input for the group's own path; its children are not
                // listed separately.
                std::string path = environment.expand(versionGroup->resolve());
                pbxspec::PBX::FileType::shared_ptr fileType = FileTypeResolver::Resolve(filesystem, specManager, AnyDomain(), versionGroup, path);
                inputs.push_back(MakeInput(phaseEnvironment, buildFile, path, fileType, fileNameDisambiguator, ext::nullopt, ext::nullopt));
                break;
            }
            case pbxproj::PBX::GroupItem::Type::VariantGroup: {
                auto variantGroup = std::static_pointer_cast<pbxproj::PBX::VariantGroup>(item);
                // Each localized child becomes an input of its own, all sharing the attributes,
                // flags and disambiguator of the one build file.
                for (pbxproj::PBX::GroupItem::shared_ptr const &child : variantGroup->children()) {
                    // The cast below is unchecked, so any child that is not a file reference has
                    // to be passed over here, which happens without a message.
                    if (child == nullptr || child->type() != pbxproj::PBX::GroupItem::Type::FileReference) {
                        continue;
                    }
                    auto fileReference = std::static_pointer_cast<pbxproj::PBX::FileReference>(child);
                    std::string path = environment.expand(fileReference->resolve());
                    pbxspec::PBX::FileType::shared_ptr fileType = FileTypeResolver::Resolve(filesystem, specManager, AnyDomain(), fileReference, path);
                    // The child's name serves as its localization, for example "Base" or "en", and
                    // the path stands in when the name is empty. Grouping later compares this text
                    // with "Base" exactly.
                    std::string localization = !fileReference->name().empty() ? fileReference->name() : fileReference->path();
                    // The build file's identifier is the same for all children of this group,
                    // which lets Phase::Context::Group match strings files with their Base file.
                    inputs.push_back(MakeInput(phaseEnvironment, buildFile, path, fileType, fileNameDisambiguator, localization, std::string(buildFile->identifier())));
                }
                break;
            }
            case pbxproj::PBX::GroupItem::Type::ReferenceProxy: {
                auto referenceProxy = std::static_pointer_cast<pbxproj::PBX::ReferenceProxy>(item);
                Build::Context const &buildContext = phaseEnvironment.buildContext();

                // Stays empty unless every step of the chain succeeds: proxy, container, project
                // in the workspace, and product in that project. One check afterwards covers all
                // of these failures.
                ext::optional<std::pair<pbxproj::PBX::Target::shared_ptr, pbxproj::PBX::FileReference::shared_ptr>> remote;
                pbxproj::PBX::ContainerItemProxy::shared_ptr const &proxy = referenceProxy->remoteRef();
                if (proxy != nullptr && proxy->containerPortal() != nullptr) {
                    // The container's path is expanded first because the workspace looks projects
                    // up by path.
                    std::string projectPath = environment.expand(proxy->containerPortal()->resolve());
                    pbxproj::PBX::Project::shared_ptr project = buildContext.workspaceContext().project(projectPath);
                    if (project != nullptr) {
                        remote = buildContext.resolveProductIdentifier(project, proxy->remoteGlobalIDString());
                    }
                }
                if (!remote) {
                    fprintf(stderr, "error: unable to find remote target product from proxied reference\n");
                    // This continue belongs to the loop over build files, not to the switch, so
                    // the entry yields no input.
                    continue;
                }

                ext::optional<std::string> path = ProductPath(phaseEnvironment, remote->first);
                if (!path) {
                    fprintf(stderr, "error: unable to create target environment for remote target\n");
                    continue;
                }
                // The type is judged from the reference in the remote project, together with the
                // path computed from the remote target's settings.
                pbxspec::PBX::FileType::shared_ptr fileType = FileTypeResolver::Resolve(filesystem, specManager, AnyDomain(), remote->second, *path);
                // A proxied product is passed without a disambiguator, even if one was looked up
                // above.
                inputs.push_back(MakeInput(phaseEnvironment, buildFile, *path, fileType, ext::nullopt, ext::nullopt, ext::nullopt));
                break;
            }
            case pbxproj::PBX::GroupItem::Type::Group:
            default:
                // Plain groups land here too: they are reported and their members are not
                // expanded. The cast makes the argument match %lu.
                fprintf(stderr, "warning: unhandled group item type %lu\n", static_cast<unsigned long>(item->type()));
                break;
        }
    }

    return inputs;
}
