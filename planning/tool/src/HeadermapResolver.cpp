/*
 * The combined map holds the bare names of the headers beside the target's
 * sources and in its header search paths, and, as the HEADERMAP_INCLUDES_*
 * settings say, the entries of the other maps. Keys are unique ignoring
 * case, so the first header of a name wins and the order of the steps
 * matters. A map whose path setting is empty is neither written nor named.
 */

#include <pbxbuild/Tool/HeadermapResolver.h>

#include <pbxbuild/FileTypeResolver.h>
#include <pbxbuild/HeaderMap.h>
#include <pbxbuild/Tool/Environment.h>
#include <libutil/Filesystem.h>
#include <libutil/FSUtil.h>
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/PBX/NativeTarget.h>
#include <pbxproj/PBX/Project.h>
#include <pbxsetting/Type.h>

#include <algorithm>
#include <cstdio>

using pbxbuild::Tool::HeadermapResolver;
using pbxbuild::HeaderMap;
using libutil::FSUtil;

namespace {

bool
IsHeaderType(pbxspec::PBX::FileType::shared_ptr const &fileType)
{
    return fileType != nullptr && (fileType->identifier() == "sourcecode.c.h" || fileType->identifier() == "sourcecode.cpp.h");
}

bool
HasWord(std::vector<std::string> const &words, char const *word)
{
    return std::find(words.begin(), words.end(), word) != words.end();
}

void
AddFolder(std::vector<std::string> *folders, std::string const &folder)
{
    if (std::find(folders->begin(), folders->end(), folder) == folders->end()) {
        folders->push_back(folder);
    }
}

}

HeadermapResolver::
HeadermapResolver(pbxspec::PBX::Tool::shared_ptr const &tool, pbxspec::PBX::Compiler::shared_ptr const &compiler, pbxspec::Manager::shared_ptr const &specManager) :
    _tool(tool),
    _compiler(compiler),
    _specManager(specManager)
{
}

void HeadermapResolver::
resolve(Context *toolContext, pbxsetting::Environment const &environment, pbxproj::PBX::Target::shared_ptr const &target) const
{
    pbxsetting::Environment settings = environment;
    settings.insertFront(Environment::DefaultLevel(_compiler), true);

    if (!pbxsetting::Type::ParseBoolean(settings.resolve("USE_HEADERMAP"))) {
        return;
    }

    bool flat = pbxsetting::Type::ParseBoolean(settings.resolve("HEADERMAP_INCLUDES_FLAT_ENTRIES_FOR_TARGET_BEING_BUILT"));
    bool framework = pbxsetting::Type::ParseBoolean(settings.resolve("HEADERMAP_INCLUDES_FRAMEWORK_ENTRIES_FOR_ALL_PRODUCT_TYPES"));
    bool project = pbxsetting::Type::ParseBoolean(settings.resolve("HEADERMAP_INCLUDES_PROJECT_HEADERS"));

    HeaderMap combined;
    HeaderMap ownTarget;
    HeaderMap allTargets;
    HeaderMap nonFrameworkTargets;
    HeaderMap generatedFiles;
    HeaderMap projectFiles;

    libutil::Filesystem *filesystem = libutil::Filesystem::GetDefaultUNSAFE();
    std::string const &workingDirectory = toolContext->workingDirectory;
    std::vector<std::string> const anyDomain = { pbxspec::Manager::AnyDomain() };

    /* Folders of the target's sources and its header search paths. */
    std::vector<std::string> folders;
    for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : target->buildPhases()) {
        if (phase->type() != pbxproj::PBX::BuildPhase::Type::Sources) {
            continue;
        }
        for (pbxproj::PBX::BuildFile::shared_ptr const &file : phase->files()) {
            if (file->fileRef() != nullptr) {
                AddFolder(&folders, FSUtil::GetDirectoryName(settings.expand(file->fileRef()->resolve())));
            }
        }
    }
    for (std::string const &path : toolContext->searchPaths.userHeaderSearchPaths) {
        AddFolder(&folders, FSUtil::ResolveRelativePath(path, workingDirectory));
    }
    for (std::string const &path : toolContext->searchPaths.headerSearchPaths) {
        AddFolder(&folders, FSUtil::ResolveRelativePath(path, workingDirectory));
    }

    for (std::string const &folder : folders) {
        filesystem->readDirectory(folder, false, [&](std::string const &name) {
            std::string extension = FSUtil::GetFileExtension(name);
            if (extension == "h" || extension == "hpp") {
                combined.add(name, folder + "/", name);
            }
        });
    }

    pbxproj::PBX::Project::shared_ptr targetProject = target->project();
    if (targetProject != nullptr) {
        for (pbxproj::PBX::FileReference::shared_ptr const &fileReference : targetProject->fileReferences()) {
            std::string path = settings.expand(fileReference->resolve());
            if (!IsHeaderType(FileTypeResolver::Resolve(filesystem, _specManager, anyDomain, fileReference, path))) {
                continue;
            }
            std::string name = FSUtil::GetBaseName(path);
            std::string folder = FSUtil::GetDirectoryName(path) + "/";
            projectFiles.add(name, folder, name);
            if (project) {
                combined.add(name, folder, name);
            }
        }

        for (pbxproj::PBX::Target::shared_ptr const &projectTarget : targetProject->targets()) {
            for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : projectTarget->buildPhases()) {
                if (phase->type() != pbxproj::PBX::BuildPhase::Type::Headers) {
                    continue;
                }
                for (pbxproj::PBX::BuildFile::shared_ptr const &file : phase->files()) {
                    if (file->fileRef() == nullptr || file->fileRef()->type() != pbxproj::PBX::GroupItem::Type::FileReference) {
                        continue;
                    }
                    auto fileReference = std::static_pointer_cast<pbxproj::PBX::FileReference>(file->fileRef());
                    std::string path = settings.expand(fileReference->resolve());
                    if (!IsHeaderType(FileTypeResolver::Resolve(filesystem, _specManager, anyDomain, fileReference, path))) {
                        continue;
                    }

                    std::string name = FSUtil::GetBaseName(path);
                    std::string folder = FSUtil::GetDirectoryName(path) + "/";
                    std::string qualified = projectTarget->productName() + "/" + name;
                    bool exported = HasWord(file->attributes(), "Public") || HasWord(file->attributes(), "Private");

                    if (projectTarget == target) {
                        ownTarget.add(name, folder, name);
                        if (!exported) {
                            ownTarget.add(qualified, folder, name);
                            if (flat) {
                                combined.add(qualified, folder, name);
                            }
                        }
                    }
                    if (!exported) {
                        continue;
                    }

                    allTargets.add(qualified, folder, name);
                    if (framework) {
                        combined.add(qualified, folder, name);
                    }
                    if (projectTarget->type() == pbxproj::PBX::Target::Type::Native) {
                        auto native = std::static_pointer_cast<pbxproj::PBX::NativeTarget>(projectTarget);
                        if (native->productType().find("framework") == std::string::npos) {
                            nonFrameworkTargets.add(qualified, folder, name);
                            if (!framework) {
                                combined.add(qualified, folder, name);
                            }
                        }
                    }
                }
            }
        }
    }

    std::string combinedPath = settings.resolve("CPP_HEADERMAP_FILE");
    std::string ownTargetPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_OWN_TARGET_HEADERS");
    std::string allTargetsPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_ALL_TARGET_HEADERS");
    std::string nonFrameworkPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_ALL_NON_FRAMEWORK_TARGET_HEADERS");
    std::string generatedPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_GENERATED_FILES");
    std::string projectPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_PROJECT_FILES");

    /* A map without a path would be written nowhere. */
    std::pair<std::string const *, HeaderMap *> const maps[] = {
        { &combinedPath, &combined },
        { &ownTargetPath, &ownTarget },
        { &allTargetsPath, &allTargets },
        { &nonFrameworkPath, &nonFrameworkTargets },
        { &generatedPath, &generatedFiles },
        { &projectPath, &projectFiles },
    };
    for (auto const &map : maps) {
        if (!map.first->empty()) {
            toolContext->auxiliaryFiles.push_back(AuxiliaryFile::Data(*map.first, map.second->write(), false));
        }
    }

    auto name = [](std::vector<std::string> *list, std::string const &path) {
        if (!path.empty()) {
            list->push_back(path);
        }
    };
    HeadermapInfo &info = toolContext->headermapInfo;
    if (pbxsetting::Type::ParseBoolean(settings.resolve("ALWAYS_SEARCH_USER_PATHS")) &&
        !pbxsetting::Type::ParseBoolean(settings.resolve("ALWAYS_USE_SEPARATE_HEADERMAPS"))) {
        name(&info.systemHeadermapFiles, combinedPath);
    } else {
        if (flat) {
            name(&info.systemHeadermapFiles, ownTargetPath);
        }
        name(&info.systemHeadermapFiles, framework ? allTargetsPath : nonFrameworkPath);
        name(&info.userHeadermapFiles, generatedPath);
        if (project) {
            name(&info.userHeadermapFiles, projectPath);
        }
    }
}

std::unique_ptr<HeadermapResolver> HeadermapResolver::
Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains, pbxspec::PBX::Compiler::shared_ptr const &compiler)
{
    pbxspec::PBX::Tool::shared_ptr tool = specManager->tool("com.apple.commands.built-in.headermap-generator", specDomains);
    if (tool == nullptr) {
        fprintf(stderr, "warning: could not find headermap tool\n");
        return nullptr;
    }
    return std::unique_ptr<HeadermapResolver>(new HeadermapResolver(tool, compiler, specManager));
}
