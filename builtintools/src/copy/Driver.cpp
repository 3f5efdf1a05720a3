#include <builtin/copy/Driver.h>
#include <builtin/copy/Options.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>

#include "../ParseArguments.h"

#include <cstdio>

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

/// Copies the entry at `input` to `destination` by its kind (a link as the
/// link itself, a folder as the whole tree) and gives the copy owner write.
/// Prints one line and returns false on failure.
bool CopyEntry(libutil::Filesystem *filesystem, std::string const &input, std::string const &destination)
{
    ext::optional<FilesystemEntryType> type = filesystem->type(input);
    bool copied = false;
    if (type == FilesystemEntryType::File) {
        copied = filesystem->copyFile(input, destination);
    } else if (type == FilesystemEntryType::SymbolicLink) {
        copied = filesystem->copySymbolicLink(input, destination);
    } else if (type == FilesystemEntryType::Directory) {
        copied = filesystem->copyDirectory(input, destination, true);
    }
    if (!copied) {
        fprintf(stderr, "error: unable to copy %s to %s\n", input.c_str(), destination.c_str());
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
    if (!filesystem->createDirectory(output, true)) {
        fprintf(stderr, "error: unable to create output directory %s\n", output.c_str());
        return 1;
    }

    for (std::string const &argument : options.inputs()) {
        /* Folded, so an input ending in "." or ".." cannot name a destination outside the output folder. */
        std::string input = FSUtil::NormalizePath(FSUtil::ResolveRelativePath(argument, currentDirectory));
        if (options.resolveSrcSymlinks()) {
            std::string resolved = filesystem->resolvePath(input);
            if (!resolved.empty()) {
                input = resolved;
            }
        }

        bool present = filesystem->type(input) == FilesystemEntryType::Directory || filesystem->isReadable(input);
        if (!present) {
            if (options.ignoreMissingInputs()) {
                continue;
            }
            fprintf(stderr, "error: missing input '%s'\n", input.c_str());
            return 1;
        }

        if (options.verbose()) {
            fprintf(stdout, "verbose: copying %s -> %s\n", input.c_str(), output.c_str());
        }

        std::string destination = output + "/" + FSUtil::GetBaseName(input);
        if (!CopyEntry(filesystem, input, destination)) {
            return 1;
        }
    }

    return 0;
}

}
}
