/*
 * The combined map holds the bare names of the headers beside the target's
 * sources and in its header search paths, and, as the HEADERMAP_INCLUDES_*
 * settings say, the entries of the other maps. Keys are unique ignoring
 * case, so the first header of a name wins and the order of the steps
 * matters. A map whose path setting is empty is neither written nor named.
 *
 * The headers of a folder are those the project knows there: its file
 * references and the files the target's scripts declare they write. What
 * lies in the folder is never listed: a build writes headers into folders
 * the maps name, and a map that took them would change after the first
 * build and make every compile of the target run again.
 */

#include <pbxbuild/Tool/HeadermapResolver.h>

#include "ProjectHeaders.h"

#include <pbxbuild/HeaderMap.h>
#include <pbxbuild/Tool/Environment.h>
#include <libutil/Filesystem.h>
#include <libutil/FSUtil.h>
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/PBX/Project.h>
#include <pbxproj/PBX/ShellScriptBuildPhase.h>
#include <pbxsetting/Type.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>

using pbxbuild::Tool::HeadermapResolver;
using pbxbuild::Tool::ProjectHeaders;
using pbxbuild::HeaderMap;
using libutil::FSUtil;

namespace {

void
AddFolder(std::vector<std::string> *folders, std::string const &path)
{
    std::string folder = FSUtil::NormalizePath(path);
    if (std::find(folders->begin(), folders->end(), folder) == folders->end()) {
        folders->push_back(folder);
    }
}

/* Only these names of a folder go into the combined map. */
bool
IsFolderHeader(std::string const &name)
{
    std::string extension = FSUtil::GetFileExtension(name);
    return extension == "h" || extension == "hpp";
}

/* The headers that the target's scripts declare as outputs, by folder. */
std::unordered_map<std::string, std::vector<ProjectHeaders::Header>>
ScriptHeaders(pbxproj::PBX::Target const &target, pbxsetting::Environment const &settings, std::string const &workingDirectory)
{
    std::unordered_map<std::string, std::vector<ProjectHeaders::Header>> headers;
    for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : target.buildPhases()) {
        if (phase->type() != pbxproj::PBX::BuildPhase::Type::ShellScript) {
            continue;
        }
        auto script = std::static_pointer_cast<pbxproj::PBX::ShellScriptBuildPhase>(phase);
        for (pbxsetting::Value const &output : script->outputPaths()) {
            std::string path = FSUtil::ResolveRelativePath(settings.expand(output), workingDirectory);
            std::string name = FSUtil::GetBaseName(path);
            if (IsFolderHeader(name)) {
                std::string folder = FSUtil::GetDirectoryName(path);
                headers[FSUtil::NormalizePath(folder)].push_back({ name, folder + "/" });
            }
        }
    }
    return headers;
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

    libutil::Filesystem *filesystem = libutil::Filesystem::GetDefaultUNSAFE();
    std::string const &workingDirectory = toolContext->workingDirectory;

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

    /* The project's headers are the same for each of its targets: worked
     * out once, with the maps that take nothing else. */
    std::shared_ptr<ProjectHeaders const> projectHeaders;
    if (pbxproj::PBX::Project::shared_ptr targetProject = target->project()) {
        projectHeaders = ProjectHeaders::Get(filesystem, _specManager, targetProject, settings);
    }

    std::unordered_map<std::string, std::vector<ProjectHeaders::Header>> const scriptHeaders = ScriptHeaders(*target, settings, workingDirectory);
    for (std::string const &folder : folders) {
        if (projectHeaders != nullptr) {
            auto found = projectHeaders->folders.find(folder);
            if (found != projectHeaders->folders.end()) {
                for (size_t index : found->second) {
                    ProjectHeaders::Header const &header = projectHeaders->projectHeaders[index];
                    if (IsFolderHeader(header.name)) {
                        combined.add(header.name, header.folder, header.name);
                    }
                }
            }
        }
        auto found = scriptHeaders.find(folder);
        if (found != scriptHeaders.end()) {
            for (ProjectHeaders::Header const &header : found->second) {
                combined.add(header.name, header.folder, header.name);
            }
        }
    }

    if (projectHeaders != nullptr) {
        if (project) {
            for (ProjectHeaders::Header const &header : projectHeaders->projectHeaders) {
                combined.add(header.name, header.folder, header.name);
            }
        }

        for (ProjectHeaders::PhaseHeader const &phaseHeader : projectHeaders->phaseHeaders) {
            std::string const &name = phaseHeader.header.name;
            std::string const &folder = phaseHeader.header.folder;
            if (phaseHeader.target == target.get()) {
                ownTarget.add(name, folder, name);
                if (!phaseHeader.exported) {
                    ownTarget.add(phaseHeader.qualified, folder, name);
                    if (flat) {
                        combined.add(phaseHeader.qualified, folder, name);
                    }
                }
            }
            if (!phaseHeader.exported) {
                continue;
            }
            if (framework || phaseHeader.nonFramework) {
                combined.add(phaseHeader.qualified, folder, name);
            }
        }
    }

    std::string combinedPath = settings.resolve("CPP_HEADERMAP_FILE");
    std::string ownTargetPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_OWN_TARGET_HEADERS");
    std::string allTargetsPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_ALL_TARGET_HEADERS");
    std::string nonFrameworkPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_ALL_NON_FRAMEWORK_TARGET_HEADERS");
    std::string generatedPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_GENERATED_FILES");
    std::string projectPath = settings.resolve("CPP_HEADERMAP_FILE_FOR_PROJECT_FILES");

    std::vector<uint8_t> const combinedMap = combined.write();
    std::vector<uint8_t> const ownTargetMap = ownTarget.write();
    std::vector<uint8_t> const noEntries = HeaderMap().write();
    auto shared = [&](std::vector<uint8_t> ProjectHeaders::*map) {
        return projectHeaders != nullptr ? &((*projectHeaders).*map) : &noEntries;
    };

    /* A map without a path would be written nowhere. */
    std::pair<std::string const *, std::vector<uint8_t> const *> const maps[] = {
        { &combinedPath, &combinedMap },
        { &ownTargetPath, &ownTargetMap },
        { &allTargetsPath, shared(&ProjectHeaders::allTargetsMap) },
        { &nonFrameworkPath, shared(&ProjectHeaders::nonFrameworkMap) },
        { &generatedPath, &noEntries },
        { &projectPath, shared(&ProjectHeaders::projectFilesMap) },
    };
    for (auto const &map : maps) {
        if (!map.first->empty()) {
            toolContext->auxiliaryFiles.push_back(AuxiliaryFile::Data(*map.first, *map.second, false));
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
