/*
 * Every target of a project puts the same headers into its all-targets,
 * non-framework-targets and project-files maps, and the combined map of
 * every target takes them again; a large project has thousands. What those
 * entries are depends only on:
 *  - the project, which does not change once loaded;
 *  - the file types that the specifications give the type names the
 *    project declares;
 *  - the text of each setting reference in the files' paths, since a path
 *    expands piece by piece;
 *  - for a file without a declared type that the specifications know, what
 *    the file system says it is.
 * So the project is indexed once: which file references can be headers,
 * their unexpanded paths, the type names they declare and the setting
 * references their paths hold. The headers and the written maps are then
 * worked out once for each set of texts of those references. A later target
 * looks its declared types up again and types the undeclared files again
 * (the file system may have changed between the plans of two targets), and
 * whatever differs is worked out anew, so a target gets what it would get
 * alone.
 *
 * The cache is for the one planning thread, like the tool options' cache.
 */

#include "ProjectHeaders.h"

#include <pbxbuild/FileTypeResolver.h>
#include <pbxbuild/HeaderMap.h>
#include <libutil/FSUtil.h>
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/PBX/NativeTarget.h>

#include <algorithm>
#include <map>
#include <unordered_map>
#include <utility>

using pbxbuild::Tool::ProjectHeaders;
using libutil::FSUtil;

namespace {

size_t const ProjectsKept = 8;
size_t const ExpansionsKept = 4;
size_t const NotAHeader = static_cast<size_t>(-1);

std::vector<std::string> const &
AnyDomain()
{
    static std::vector<std::string> const domains = { pbxspec::Manager::AnyDomain() };
    return domains;
}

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

template<typename T, typename U>
bool
SameOwner(std::weak_ptr<T> const &a, std::shared_ptr<U> const &b)
{
    return !a.owner_before(b) && !b.owner_before(a);
}

/* The type names a file reference declares, and the type they give. */
struct Declaration {
    std::string explicitType;
    std::string lastKnownType;
    pbxspec::PBX::FileType::shared_ptr type;
};

pbxspec::PBX::FileType::shared_ptr
DeclaredType(pbxspec::Manager::shared_ptr const &manager, Declaration const &declaration)
{
    for (std::string const *name : { &declaration.explicitType, &declaration.lastKnownType }) {
        if (!name->empty()) {
            if (pbxspec::PBX::FileType::shared_ptr type = manager->fileType(*name, AnyDomain())) {
                return type;
            }
        }
    }
    return nullptr;
}

/* A file reference that can be a header: declared as one, or typed from the file. */
struct File {
    size_t declaration;
    pbxsetting::Value path;
};

struct PhaseFile {
    size_t file;
    pbxproj::PBX::Target const *target;
    std::string const *productName;
    bool exported;
    bool nonFramework;
};

/* The headers for one set of texts of the setting references. */
struct Expansion {
    std::vector<std::string> references;
    std::vector<std::string> paths;
    std::vector<bool> headers;
    /* The files typed from the file system. */
    std::vector<size_t> detected;
    std::shared_ptr<ProjectHeaders const> result;
};

struct Index {
    std::weak_ptr<pbxproj::PBX::Project> project;
    std::weak_ptr<pbxspec::Manager> manager;
    std::vector<Declaration> declarations;
    std::vector<File> files;
    /* The project's file references that can be headers, in order. */
    std::vector<size_t> projectFiles;
    std::vector<PhaseFile> phaseFiles;
    /* Each setting reference of the files' paths, as a value of its own. */
    std::vector<pbxsetting::Value> references;
    std::vector<Expansion> expansions;
    size_t nextExpansion = 0;
};

class Indexer {
private:
    pbxspec::Manager::shared_ptr const &_manager;
    Index *_index;
    std::map<std::pair<std::string, std::string>, size_t> _declarations;
    std::unordered_map<pbxproj::PBX::FileReference const *, size_t> _files;
    std::unordered_map<std::string, std::vector<size_t>> _references;

public:
    Indexer(pbxspec::Manager::shared_ptr const &manager, Index *index) :
        _manager(manager),
        _index(index)
    {
    }

    /* The file of `fileReference`, or NotAHeader when its declared type
     * is one the specifications know and not a header type. */
    size_t
    file(pbxproj::PBX::FileReference const &fileReference)
    {
        auto found = _files.find(&fileReference);
        if (found != _files.end()) {
            return found->second;
        }

        size_t declaration = this->declaration(fileReference);
        pbxspec::PBX::FileType::shared_ptr const &type = _index->declarations[declaration].type;
        size_t file = NotAHeader;
        if (type == nullptr || IsHeaderType(type)) {
            file = _index->files.size();
            _index->files.push_back({ declaration, fileReference.resolve() });
            addReferences(_index->files.back().path);
        }
        _files.emplace(&fileReference, file);
        return file;
    }

private:
    size_t
    declaration(pbxproj::PBX::FileReference const &fileReference)
    {
        auto names = std::make_pair(fileReference.explicitFileType(), fileReference.lastKnownFileType());
        auto found = _declarations.find(names);
        if (found != _declarations.end()) {
            return found->second;
        }
        Declaration declaration = { names.first, names.second, nullptr };
        declaration.type = DeclaredType(_manager, declaration);
        _index->declarations.push_back(declaration);
        _declarations.emplace(names, _index->declarations.size() - 1);
        return _index->declarations.size() - 1;
    }

    void
    addReferences(pbxsetting::Value const &path)
    {
        for (pbxsetting::Value::Entry const &entry : path.entries()) {
            if (entry.kind() != pbxsetting::Value::Entry::Kind::Reference) {
                continue;
            }
            pbxsetting::Value reference({ entry });
            std::vector<size_t> &same = _references[reference.raw()];
            bool known = std::any_of(same.begin(), same.end(), [&](size_t n) { return _index->references[n] == reference; });
            if (!known) {
                same.push_back(_index->references.size());
                _index->references.push_back(std::move(reference));
            }
        }
    }
};

std::shared_ptr<Index>
MakeIndex(pbxspec::Manager::shared_ptr const &manager, pbxproj::PBX::Project::shared_ptr const &project)
{
    auto index = std::make_shared<Index>();
    index->project = project;
    index->manager = manager;
    Indexer indexer(manager, index.get());

    for (pbxproj::PBX::FileReference::shared_ptr const &fileReference : project->fileReferences()) {
        size_t file = indexer.file(*fileReference);
        if (file != NotAHeader) {
            index->projectFiles.push_back(file);
        }
    }

    for (pbxproj::PBX::Target::shared_ptr const &target : project->targets()) {
        bool nonFramework = false;
        if (target->type() == pbxproj::PBX::Target::Type::Native) {
            auto native = std::static_pointer_cast<pbxproj::PBX::NativeTarget>(target);
            nonFramework = native->productType().find("framework") == std::string::npos;
        }
        for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : target->buildPhases()) {
            if (phase->type() != pbxproj::PBX::BuildPhase::Type::Headers) {
                continue;
            }
            for (pbxproj::PBX::BuildFile::shared_ptr const &buildFile : phase->files()) {
                if (buildFile->fileRef() == nullptr || buildFile->fileRef()->type() != pbxproj::PBX::GroupItem::Type::FileReference) {
                    continue;
                }
                size_t file = indexer.file(*std::static_pointer_cast<pbxproj::PBX::FileReference>(buildFile->fileRef()));
                if (file == NotAHeader) {
                    continue;
                }
                bool exported = HasWord(buildFile->attributes(), "Public") || HasWord(buildFile->attributes(), "Private");
                index->phaseFiles.push_back({ file, target.get(), &target->productName(), exported, nonFramework });
            }
        }
    }
    return index;
}

bool
DeclarationsHold(Index const &index, pbxspec::Manager::shared_ptr const &manager)
{
    for (Declaration const &declaration : index.declarations) {
        if (DeclaredType(manager, declaration) != declaration.type) {
            return false;
        }
    }
    return true;
}

bool
DetectionsHold(Expansion const &expansion, libutil::Filesystem const *filesystem, pbxspec::Manager::shared_ptr const &manager)
{
    for (size_t file : expansion.detected) {
        bool header = IsHeaderType(pbxbuild::FileTypeResolver::Resolve(filesystem, manager, AnyDomain(), expansion.paths[file]));
        if (header != expansion.headers[file]) {
            return false;
        }
    }
    return true;
}

Expansion
MakeExpansion(
    Index const &index,
    std::vector<std::string> const &references,
    libutil::Filesystem const *filesystem,
    pbxspec::Manager::shared_ptr const &manager,
    pbxsetting::Environment const &settings)
{
    Expansion expansion;
    expansion.references = references;
    expansion.paths.reserve(index.files.size());
    expansion.headers.reserve(index.files.size());
    for (size_t n = 0; n < index.files.size(); ++n) {
        File const &file = index.files[n];
        expansion.paths.push_back(settings.expand(file.path));
        if (index.declarations[file.declaration].type != nullptr) {
            expansion.headers.push_back(true);
        } else {
            expansion.headers.push_back(IsHeaderType(pbxbuild::FileTypeResolver::Resolve(filesystem, manager, AnyDomain(), expansion.paths.back())));
            expansion.detected.push_back(n);
        }
    }

    std::vector<ProjectHeaders::Header> headers(index.files.size());
    for (size_t n = 0; n < index.files.size(); ++n) {
        if (expansion.headers[n]) {
            std::string const &path = expansion.paths[n];
            headers[n] = { FSUtil::GetBaseName(path), FSUtil::GetDirectoryName(path) + "/" };
        }
    }

    auto result = std::make_shared<ProjectHeaders>();
    pbxbuild::HeaderMap projectFiles;
    for (size_t file : index.projectFiles) {
        if (expansion.headers[file]) {
            ProjectHeaders::Header const &header = headers[file];
            result->folders[FSUtil::NormalizePath(FSUtil::GetDirectoryName(expansion.paths[file]))].push_back(result->projectHeaders.size());
            result->projectHeaders.push_back(header);
            projectFiles.add(header.name, header.folder, header.name);
        }
    }

    pbxbuild::HeaderMap allTargets;
    pbxbuild::HeaderMap nonFrameworkTargets;
    for (PhaseFile const &phaseFile : index.phaseFiles) {
        if (!expansion.headers[phaseFile.file]) {
            continue;
        }
        ProjectHeaders::Header const &header = headers[phaseFile.file];
        std::string qualified = *phaseFile.productName + "/" + header.name;
        if (phaseFile.exported) {
            allTargets.add(qualified, header.folder, header.name);
            if (phaseFile.nonFramework) {
                nonFrameworkTargets.add(qualified, header.folder, header.name);
            }
        }
        result->phaseHeaders.push_back({ phaseFile.target, header, std::move(qualified), phaseFile.exported, phaseFile.nonFramework });
    }

    result->allTargetsMap = allTargets.write();
    result->nonFrameworkMap = nonFrameworkTargets.write();
    result->projectFilesMap = projectFiles.write();
    expansion.result = std::move(result);
    return expansion;
}

std::shared_ptr<Index>
FindIndex(pbxspec::Manager::shared_ptr const &manager, pbxproj::PBX::Project::shared_ptr const &project)
{
    static std::vector<std::shared_ptr<Index>> indexes;

    indexes.erase(std::remove_if(indexes.begin(), indexes.end(), [](std::shared_ptr<Index> const &index) {
        return index->project.expired() || index->manager.expired();
    }), indexes.end());

    for (auto it = indexes.begin(); it != indexes.end(); ++it) {
        if (SameOwner((*it)->project, project) && SameOwner((*it)->manager, manager)) {
            std::shared_ptr<Index> index = *it;
            indexes.erase(it);
            if (!DeclarationsHold(*index, manager)) {
                index = MakeIndex(manager, project);
            }
            /* The most recently used last. */
            indexes.push_back(index);
            return index;
        }
    }

    if (indexes.size() >= ProjectsKept) {
        indexes.erase(indexes.begin());
    }
    indexes.push_back(MakeIndex(manager, project));
    return indexes.back();
}

}

std::shared_ptr<ProjectHeaders const> ProjectHeaders::
Get(
    libutil::Filesystem const *filesystem,
    pbxspec::Manager::shared_ptr const &manager,
    pbxproj::PBX::Project::shared_ptr const &project,
    pbxsetting::Environment const &settings)
{
    std::shared_ptr<Index> index = FindIndex(manager, project);

    std::vector<std::string> references;
    references.reserve(index->references.size());
    for (pbxsetting::Value const &reference : index->references) {
        references.push_back(settings.expand(reference));
    }

    for (Expansion &expansion : index->expansions) {
        if (expansion.references == references) {
            if (!DetectionsHold(expansion, filesystem, manager)) {
                expansion = MakeExpansion(*index, references, filesystem, manager, settings);
            }
            return expansion.result;
        }
    }

    Expansion expansion = MakeExpansion(*index, references, filesystem, manager, settings);
    std::shared_ptr<ProjectHeaders const> result = expansion.result;
    if (index->expansions.size() < ExpansionsKept) {
        index->expansions.push_back(std::move(expansion));
    } else {
        index->expansions[index->nextExpansion] = std::move(expansion);
        index->nextExpansion = (index->nextExpansion + 1) % ExpansionsKept;
    }
    return result;
}
