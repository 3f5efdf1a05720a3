/*
 * Detection tests every file type of the domains, most derived first: a
 * graph from each base to the types derived from it orders them. A type is
 * accepted when every test it defines passes and at least one of its name,
 * permission or content tests was actually made. The file's first bytes are
 * read lazily, only as far as the magic words reached need.
 */

#include <pbxbuild/FileTypeResolver.h>
#include <pbxbuild/DirectedGraph.h>

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <libutil/Wildcard.h>

#include <strings.h>

#include <cstdint>
#include <cstdio>

namespace pbxbuild {

namespace {

using pbxspec::PBX::FileType;

// Lives for one detection: `path` is a reference and `filesystem` a plain pointer, so both must
// outlive it. The same object is handed to every type tested, so bytes read into `head` for one
// type serve the later ones.
struct Candidate {
    libutil::Filesystem const *filesystem;
    std::string const &path;
    bool readable;
    bool folder;
    std::string extension;
    std::string baseName;
    /* The file's first bytes, read as far as needed. */
    std::vector<uint8_t> head;
};

bool MatchesMagicWord(Candidate *file, std::vector<uint8_t> const &word)
{
    // Only the missing tail is read: with 4 bytes in `head` and a word of 8, this asks for 4 bytes
    // at offset 4. A failed read leaves `head` as it was and counts as no match.
    if (file->head.size() < word.size()) {
        std::vector<uint8_t> more;
        if (!file->filesystem->read(&more, file->path, file->head.size(), word.size() - file->head.size())) {
            return false;
        }
        file->head.insert(file->head.end(), more.begin(), more.end());
    }
    // The size is checked again because `head` may still be shorter than the word, and
    // `std::equal` would then run past its end.
    return file->head.size() >= word.size() && std::equal(word.begin(), word.end(), file->head.begin());
}

bool Accepts(FileType const &type, Candidate *file)
{
    // Stays false through the folder check below, so a type that defines nothing else is refused
    // instead of accepting every path.
    bool tested = false;

    // For an unreadable path `folder` is false only because nothing was looked up, so the check is
    // skipped and the name tests decide. A type that doesn't say counts as one for plain files.
    if (file->readable && type.isFolder().value_or(false) != file->folder) {
        return false;
    }

    // Extensions compare without regard to case, unlike the prefixes below. A list that is present
    // but empty refuses every file.
    if (auto const &extensions = type.extensions()) {
        bool found = false;
        for (std::string const &extension : *extensions) {
            if (strcasecmp(extension.c_str(), file->extension.c_str()) == 0) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
        tested = true;
    }

    if (auto const &prefixes = type.prefix()) {
        bool found = false;
        for (std::string const &prefix : *prefixes) {
            // `compare` clamps the range to the name's length, so a name shorter than the prefix
            // is simply unequal.
            if (file->baseName.compare(0, prefix.size(), prefix) == 0) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
        tested = true;
    }

    if (auto const &patterns = type.filenamePatterns()) {
        bool found = false;
        for (std::string const &pattern : *patterns) {
            if (libutil::Wildcard::Match(pattern, file->baseName)) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
        tested = true;
    }

    // Skipped, not failed, when the path is unreadable: the type can still be accepted by name.
    if (file->readable && type.permissions()) {
        std::string const &permission = *type.permissions();
        if (permission == "read") {
            /* Readable already. */
        } else if (permission == "write") {
            if (!file->filesystem->isWritable(file->path)) {
                return false;
            }
        } else if (permission == "executable") {
            if (!file->filesystem->isExecutable(file->path)) {
                return false;
            }
        } else {
            fprintf(stderr, "warning: unhandled permission %s\n", permission.c_str());
            return false;
        }
        tested = true;
    }

    // Comes last, so the file is read only for types that have passed all their other tests.
    if (file->readable && type.magicWord()) {
        bool found = false;
        for (std::vector<uint8_t> const &word : *type.magicWord()) {
            if (MatchesMagicWord(file, word)) {
                found = true;
                break;
            }
        }
        if (!found) {
            return false;
        }
        tested = true;
    }

    return tested;
}

}

FileType::shared_ptr FileTypeResolver::
Resolve(libutil::Filesystem const *filesystem, pbxspec::Manager::shared_ptr const &manager, std::vector<std::string> const &domains, std::string const &path)
{
    bool readable = filesystem->isReadable(path);
    bool folder = false;
    if (readable) {
        ext::optional<libutil::FilesystemEntryType> type = filesystem->type(path);
        folder = type && *type == libutil::FilesystemEntryType::Directory;
    }

    DirectedGraph<FileType::shared_ptr> graph;
    for (FileType::shared_ptr const &type : manager->fileTypes(domains)) {
        if (type->base() != nullptr) {
            graph.insert(std::static_pointer_cast<FileType>(type->base()), { type });
        }
        // Without this, a type that has no base and is no other type's base would be missing from
        // the graph and never tested.
        graph.insert(type, {});
    }
    ext::optional<std::vector<FileType::shared_ptr>> candidates = graph.ordered();
    // A cycle leaves no usable order, so the result is null rather than the generic type used when
    // nothing matches.
    if (!candidates) {
        fprintf(stderr, "error: cycle creating file type graph\n");
        return nullptr;
    }

    Candidate file = {
        filesystem,
        path,
        readable,
        folder,
        libutil::FSUtil::GetFileExtension(path),
        libutil::FSUtil::GetBaseName(path),
        {},
    };
    for (FileType::shared_ptr const &type : *candidates) {
        if (Accepts(*type, &file)) {
            return type;
        }
    }

    // An unreadable path ends up as "file" here, since `folder` was never set for it.
    return manager->fileType(folder ? "folder" : "file", domains);
}

FileType::shared_ptr FileTypeResolver::
Resolve(libutil::Filesystem const *filesystem, pbxspec::Manager::shared_ptr const &manager, std::vector<std::string> const &domains, pbxproj::PBX::FileReference::shared_ptr const &fileReference, std::string const &path)
{
    // The explicit type is tried before the last known one. An identifier the domains don't know
    // is passed over, and the file system is consulted only if neither gives a type.
    for (std::string const *name : { &fileReference->explicitFileType(), &fileReference->lastKnownFileType() }) {
        if (!name->empty()) {
            if (FileType::shared_ptr type = manager->fileType(*name, domains)) {
                return type;
            }
        }
    }
    return Resolve(filesystem, manager, domains, path);
}

FileType::shared_ptr FileTypeResolver::
Resolve(libutil::Filesystem const *filesystem, pbxspec::Manager::shared_ptr const &manager, std::vector<std::string> const &domains, pbxproj::XC::VersionGroup::shared_ptr const &versionGroup, std::string const &path)
{
    // An empty or unknown group type falls through to detection by path.
    if (!versionGroup->versionGroupType().empty()) {
        if (FileType::shared_ptr type = manager->fileType(versionGroup->versionGroupType(), domains)) {
            return type;
        }
    }
    return Resolve(filesystem, manager, domains, path);
}

}
