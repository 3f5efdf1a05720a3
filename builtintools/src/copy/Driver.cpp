#include <builtin/copy/Driver.h>
#include <builtin/copy/Options.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>

#include "../ParseArguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

using libutil::FilesystemEntryType;
using libutil::FSUtil;
using libutil::Permissions;

namespace builtin {
namespace copy {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-copy";
}

namespace {

/// Owner write, to be added to whatever bits a copy already has.
Permissions OwnerWrite()
{
    Permissions permissions;
    permissions.user(Permissions::Permission::Write, true);
    return permissions;
}

/// Prints the line for a copy that failed, with the entry that failed and
/// the reason where they are known.
void PrintFailure(std::string const &input, std::string const &destination, libutil::CopyFailure const &failure)
{
    if (failure.from.empty()) {
        fprintf(stderr, "error: unable to copy %s to %s\n", input.c_str(), destination.c_str());
    } else if (failure.reason.empty()) {
        fprintf(stderr, "error: unable to copy %s to %s\n", failure.from.c_str(), failure.to.c_str());
    } else {
        fprintf(stderr, "error: unable to copy %s to %s: %s\n", failure.from.c_str(), failure.to.c_str(), failure.reason.c_str());
    }
}

/// Copies the entry at `input` to `destination` by its kind (a link as the
/// link itself, a folder as the whole tree, without the entries named in
/// `excludes`) and gives the copy owner write. A folder an earlier copy
/// left where a file or link now goes is replaced. Prints one line and
/// returns false on failure.
bool CopyEntry(libutil::Filesystem *filesystem, std::string const &input, std::string const &destination, std::vector<std::string> const &excludes)
{
    ext::optional<FilesystemEntryType> type = filesystem->type(input);
    libutil::CopyFailure failure;
    bool copied = false;
    if (type == FilesystemEntryType::Directory) {
        copied = filesystem->copyDirectory(input, destination, true, excludes, &failure);
    } else if (type) {
        errno = 0;
        copied = filesystem->type(destination) != FilesystemEntryType::Directory || filesystem->removeDirectory(destination, true);
        if (copied) {
            errno = 0;
            copied = *type == FilesystemEntryType::File ? filesystem->copyFile(input, destination) : filesystem->copySymbolicLink(input, destination);
        }
        if (!copied && errno != 0) {
            failure = libutil::CopyFailure{ input, destination, strerror(errno) };
        }
    }
    if (!copied) {
        PrintFailure(input, destination, failure);
        return false;
    }

    bool writable = false;
    Permissions::Operation add = Permissions::Operation::Add;
    if (*type == FilesystemEntryType::File) {
        writable = filesystem->writeFileMode(destination, add, OwnerWrite());
    } else if (*type == FilesystemEntryType::SymbolicLink) {
        writable = filesystem->writeSymbolicLinkMode(destination, add, OwnerWrite());
    } else {
        writable = filesystem->writeDirectoryMode(destination, add, OwnerWrite(), true);
    }
    if (!writable) {
        fprintf(stderr, "error: unable to make %s writable\n", destination.c_str());
        return false;
    }
    return true;
}

}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    if (!ParseCommandLine(&options, processContext)) {
        return 1;
    }

    std::string const &currentDirectory = processContext->currentDirectory();
    if (!options.output()) {
        fprintf(stderr, "error: no output path provided\n");
        return 1;
    }
    if (options.preserveHFSData()) {
        fprintf(stderr, "warning: preserve HFS data is not supported\n");
    }

    std::string output = FSUtil::ResolveRelativePath(*options.output(), currentDirectory);
    std::string why;
    if (!filesystem->createDirectory(output, true, &why)) {
        fprintf(stderr, "error: unable to create output directory %s: %s\n", output.c_str(), why.c_str());
        return 1;
    }

    std::vector<std::string> const &excludes = options.excludes();
    for (std::string const &argument : options.inputs()) {
        /* Folded, so an input ending in "." or ".." cannot name a destination outside the output folder. */
        std::string input = FSUtil::NormalizePath(FSUtil::ResolveRelativePath(argument, currentDirectory));
        /* The copy keeps the input's own name, which is the name the build
         * declared for it, even where a resolved link names another. */
        std::string name = FSUtil::GetBaseName(input);
        if (std::find(excludes.begin(), excludes.end(), name) != excludes.end()) {
            continue;
        }
        std::string source = input;
        if (options.resolveSrcSymlinks()) {
            std::string resolved = filesystem->resolvePath(input);
            if (!resolved.empty()) {
                source = resolved;
            }
        }

        std::string destination = output + "/" + name;
        /* Only an input that is not there (a dangling link included) is
         * missing; one that is there but cannot be read says why. */
        std::string reason;
        bool present = filesystem->type(source) == FilesystemEntryType::Directory || filesystem->isReadable(source, &reason);
        if (!present && reason == std::strerror(ENOENT)) {
            if (options.ignoreMissingInputs()) {
                continue;
            }
            fprintf(stderr, "error: missing input '%s'\n", source.c_str());
            return 1;
        }
        if (!present) {
            fprintf(stderr, "error: unable to copy %s to %s: %s\n", source.c_str(), destination.c_str(), reason.c_str());
            return 1;
        }

        if (options.verbose()) {
            fprintf(stdout, "verbose: copying %s -> %s\n", source.c_str(), output.c_str());
        }

        if (!CopyEntry(filesystem, source, destination, excludes)) {
            return 1;
        }
    }

    return 0;
}

}
}
