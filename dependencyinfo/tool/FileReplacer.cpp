#include "FileReplacer.h"

#include <libutil/FSUtil.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using prereqconv::DefaultFileReplacer;
using prereqconv::FileReplacer;

FileReplacer::
~FileReplacer()
{
}

DefaultFileReplacer::
DefaultFileReplacer()
{
}

DefaultFileReplacer::
~DefaultFileReplacer()
{
}

static bool
WriteAll(int fd, std::vector<uint8_t> const &contents)
{
    size_t written = 0;
    while (written < contents.size()) {
        ssize_t result = ::write(fd, contents.data() + written, contents.size() - written);
        if (result < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        written += static_cast<size_t>(result);
    }
    return true;
}

bool DefaultFileReplacer::
replace(std::vector<uint8_t> const &contents, std::string const &path, std::string *error)
{
    /* The temporary file must sit in the same folder so the rename stays on
     * one filesystem and is atomic. */
    std::string directory = libutil::FSUtil::GetDirectoryName(path);
    std::string base = libutil::FSUtil::GetBaseName(path);
    std::string prefix = directory.empty() ? std::string() : (directory == "/" ? directory : directory + "/");
    std::string pattern = prefix + "." + base + ".tmp.XXXXXX";
    std::vector<char> temporary(pattern.begin(), pattern.end());
    temporary.push_back('\0');

    int fd = ::mkstemp(temporary.data());
    if (fd < 0) {
        *error = "failed to write " + path + ": " + std::strerror(errno);
        return false;
    }

    /* Depfiles are ordinary files: give the usual mode, not mkstemp's 0600. */
    mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd, 0666 & ~mask);

    bool written = WriteAll(fd, contents);
    int savedErrno = errno;
    if (::close(fd) != 0 && written) {
        written = false;
        savedErrno = errno;
    }
    if (written && ::rename(temporary.data(), path.c_str()) != 0) {
        written = false;
        savedErrno = errno;
    }
    if (!written) {
        ::unlink(temporary.data());
        *error = "failed to write " + path + ": " + std::strerror(savedErrno);
        return false;
    }
    return true;
}
