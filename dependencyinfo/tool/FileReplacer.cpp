#include "FileReplacer.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <cerrno>
#include <cstring>

#include <unistd.h>

using prereqconv::DefaultFileReplacer;
using prereqconv::FileReplacer;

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

bool DefaultFileReplacer::
replace(std::vector<uint8_t> const &contents, std::string const &path, std::string *error)
{
    std::string temporary = temporaryPath(path);

    errno = 0;
    if (!_filesystem->write(contents, temporary)) {
        int reason = errno;
        _filesystem->removeFile(temporary);
        *error = WriteError(path, reason);
        return false;
    }
    errno = 0;
    if (!_filesystem->rename(temporary, path)) {
        int reason = errno;
        _filesystem->removeFile(temporary);
        *error = WriteError(path, reason);
        return false;
    }
    return true;
}
