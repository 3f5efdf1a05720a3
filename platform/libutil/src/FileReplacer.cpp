#include <libutil/FileReplacer.h>

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

using libutil::DefaultFileReplacer;
using libutil::FileReplacer;

FileReplacer::
~FileReplacer()
{
}

DefaultFileReplacer::
DefaultFileReplacer(libutil::Filesystem *filesystem) :
    _filesystem(filesystem)
{
}

DefaultFileReplacer::
~DefaultFileReplacer()
{
}

/* Beside the file, so the rename stays on one filesystem and is atomic.
 * The process number and a count keep runs and calls apart; a name left
 * behind by an earlier run is passed over. */
std::string DefaultFileReplacer::
temporaryPath(std::string const &path)
{
    std::string directory = libutil::FSUtil::GetDirectoryName(path);
    std::string base = libutil::FSUtil::GetBaseName(path);
    std::string prefix = directory.empty() ? std::string() : (directory == "/" ? directory : directory + "/");
    std::string candidate;
    do {
        candidate = prefix + "." + base + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(_count++);
    } while (_filesystem->exists(candidate));
    return candidate;
}

static std::string
WriteError(std::string const &path, int error)
{
    /* The real filesystem leaves the system's reason in errno. */
    return "failed to write " + path + (error != 0 ? std::string(": ") + std::strerror(error) : std::string());
}

/* What `path` names once symbolic links are followed: the file to replace
 * (or create, when nothing is there yet). False with a message when that is
 * neither absent nor a regular file: renaming over a device or a FIFO would
 * destroy it, and renaming over a link would turn the link into a file and
 * leave its target as it was. */
bool DefaultFileReplacer::
destination(std::string const &path, std::string *target, bool *exists, std::string *error) const
{
    *target = path;
    for (int links = 0;; ++links) {
        ext::optional<libutil::FilesystemEntryType> type = _filesystem->type(*target);
        if (!type) {
            *exists = false;
            return true;
        }
        if (*type == libutil::FilesystemEntryType::SymbolicLink) {
            ext::optional<std::string> link = _filesystem->readSymbolicLink(*target);
            if (!link || links >= 40) {
                *error = "failed to write " + path + ": cannot follow its symbolic links";
                return false;
            }
            *target = libutil::FSUtil::ResolveLinkTarget(*link, *target);
            continue;
        }
        /* Reading nothing from it is refused for whatever is not a regular
         * file, without waiting on a FIFO. */
        std::vector<uint8_t> nothing;
        if (*type != libutil::FilesystemEntryType::File || !_filesystem->read(&nothing, *target, size_t(0), size_t(0))) {
            *error = "refusing to replace " + path + ": not a readable regular file";
            return false;
        }
        *exists = true;
        return true;
    }
}

/* Starts the temporary file as a copy of the file it replaces, so that it
 * takes that file's permission bits, and makes it writable for the moment
 * when those bits forbid it; `restore` is then set. */
bool DefaultFileReplacer::
startWithMode(std::string const &target, std::string const &temporary, bool *restore)
{
    libutil::Permissions const ownerWrite(0200);
    *restore = false;
    if (!_filesystem->copyFile(target, temporary)) {
        return false;
    }
    if (!_filesystem->isWritable(temporary)) {
        if (!_filesystem->writeFileMode(temporary, libutil::Permissions::Operation::Add, ownerWrite)) {
            return false;
        }
        *restore = true;
    }
    return true;
}

bool DefaultFileReplacer::
replace(std::vector<uint8_t> const &contents, std::string const &path, std::string *error)
{
    std::string target;
    bool exists;
    if (!destination(path, &target, &exists, error)) {
        return false;
    }
    std::string temporary = temporaryPath(target);

    errno = 0;
    bool restore = false;
    bool written = (!exists || startWithMode(target, temporary, &restore)) && _filesystem->write(contents, temporary);
    if (written && restore) {
        written = _filesystem->writeFileMode(temporary, libutil::Permissions::Operation::Remove, libutil::Permissions(0200));
    }
    if (!written) {
        int reason = errno;
        _filesystem->removeFile(temporary);
        *error = WriteError(path, reason);
        return false;
    }
    errno = 0;
    if (!_filesystem->rename(temporary, target)) {
        int reason = errno;
        _filesystem->removeFile(temporary);
        *error = WriteError(path, reason);
        return false;
    }
    return true;
}
