#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>

#include "FailureReason.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace libutil {

namespace {

/// Closes a descriptor when it goes out of scope.
class FileDescriptor {
private:
    int _fd;

public:
    explicit FileDescriptor(int fd) : _fd(fd) {}
    ~FileDescriptor()
    {
        if (_fd >= 0) {
            ::close(_fd);
        }
    }
    FileDescriptor(FileDescriptor const &) = delete;
    FileDescriptor &operator=(FileDescriptor const &) = delete;
    int get() const { return _fd; }
    bool valid() const { return _fd >= 0; }
    /// Closes now, reporting whether the close succeeded (a write can fail here).
    bool close()
    {
        int fd = _fd;
        _fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }
};

int OpenRetrying(char const *path, int flags, mode_t mode = 0)
{
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

bool WriteAll(int fd, uint8_t const *data, size_t size)
{
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

bool ReadAt(int fd, uint8_t *data, size_t size, off_t offset)
{
    while (size > 0) {
        ssize_t got = ::pread(fd, data, size, offset);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            return false;
        }
        data += got;
        size -= static_cast<size_t>(got);
        offset += got;
    }
    return true;
}

/// The names in a folder, without "." and "..", sorted byte-wise.
bool ListFolder(std::string const &path, std::vector<std::string> *names)
{
    DIR *dir = ::opendir(path.c_str());
    if (dir == nullptr) {
        return false;
    }
    while (struct dirent *entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (name != "." && name != "..") {
            names->push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names->begin(), names->end());
    return true;
}

std::string Join(std::string const &folder, std::string const &name)
{
    if (!folder.empty() && folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

bool ChangeMode(std::string const &path, mode_t existing, Permissions::Operation operation, Permissions permissions)
{
    Permissions result = Permissions::Apply(Permissions(existing & 07777), operation, permissions);
    return ::chmod(path.c_str(), result.mode()) == 0;
}

/// A new named pipe at `path` with the permission bits of `mode`, in place
/// of whatever is there but a folder.
bool MakeFifo(std::string const &path, mode_t mode)
{
    struct stat existing;
    if (::lstat(path.c_str(), &existing) == 0 && (S_ISDIR(existing.st_mode) || ::unlink(path.c_str()) != 0)) {
        return false;
    }
    return ::mkfifo(path.c_str(), mode & 07777) == 0;
}

/// Clears `target` of an entry of another kind than the source's `mode`
/// (a folder with all it holds). True when the way is clear.
bool MakeWay(DefaultFilesystem *filesystem, std::string const &target, mode_t mode)
{
    struct stat existing;
    if (::lstat(target.c_str(), &existing) != 0) {
        return errno == ENOENT;
    }
    if ((S_ISDIR(existing.st_mode) && S_ISDIR(mode)) || (S_ISREG(existing.st_mode) && S_ISREG(mode))) {
        return true;
    }
    if (S_ISDIR(existing.st_mode)) {
        return filesystem->removeDirectory(target, true);
    }
    return ::unlink(target.c_str()) == 0;
}

bool IsBelowOrSame(std::string const &path, std::string const &folder)
{
    if (path == folder) {
        return true;
    }
    std::string prefix = folder == "/" ? folder : folder + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

}

DefaultFilesystem::DefaultFilesystem() = default;

DefaultFilesystem::~DefaultFilesystem() = default;

bool DefaultFilesystem::exists(std::string const &path) const
{
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

ext::optional<FilesystemEntryType> DefaultFilesystem::type(std::string const &path) const
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        return ext::nullopt;
    }
    if (S_ISLNK(st.st_mode)) {
        return FilesystemEntryType::SymbolicLink;
    }
    if (S_ISDIR(st.st_mode)) {
        return FilesystemEntryType::Directory;
    }
    return FilesystemEntryType::File;
}

bool DefaultFilesystem::isReadable(std::string const &path, std::string *reason) const
{
    return ::access(path.c_str(), R_OK) == 0 || Explain(reason, errno);
}

bool DefaultFilesystem::isWritable(std::string const &path) const
{
    return ::access(path.c_str(), W_OK) == 0;
}

bool DefaultFilesystem::isExecutable(std::string const &path) const
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) {
        return false;
    }
    return ::access(path.c_str(), X_OK) == 0;
}

bool DefaultFilesystem::writeFileMode(std::string const &path, Permissions::Operation operation, Permissions permissions)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }
    return ChangeMode(path, st.st_mode, operation, permissions);
}

bool DefaultFilesystem::read(std::vector<uint8_t> *contents, std::string const &path, ext::optional<size_t> offset, ext::optional<size_t> length) const
{
    contents->clear();

    /* Only regular files (links followed) are read: a device such as
     * /dev/zero never ends, and a FIFO would block the open until a writer
     * comes, so it is opened without waiting and then refused. */
    FileDescriptor fd(OpenRetrying(path.c_str(), O_RDONLY | O_NONBLOCK));
    if (!fd.valid()) {
        return false;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }

    size_t start = offset.value_or(0);
    if (start > static_cast<size_t>(std::numeric_limits<off_t>::max())) {
        return false;
    }

    if (st.st_size > 0) {
        size_t size = static_cast<size_t>(st.st_size);
        if (start > size) {
            return false;
        }
        size_t count = length.value_or(size - start);
        if (count > size - start) {
            return false;
        }
        contents->resize(count);
        if (!ReadAt(fd.get(), contents->data(), count, static_cast<off_t>(start))) {
            contents->clear();
            return false;
        }
        return true;
    }

    /* Files that report no size (those under /proc): read to the end. */
    std::vector<uint8_t> data;
    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            break;
        }
        data.insert(data.end(), buffer, buffer + got);
    }
    if (start > data.size()) {
        return false;
    }
    size_t count = length.value_or(data.size() - start);
    if (count > data.size() - start) {
        return false;
    }
    contents->assign(data.begin() + static_cast<std::ptrdiff_t>(start), data.begin() + static_cast<std::ptrdiff_t>(start + count));
    return true;
}

ext::optional<uint64_t> DefaultFilesystem::fileSize(std::string const &path) const
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return ext::nullopt;
    }
    return static_cast<uint64_t>(st.st_size);
}

bool DefaultFilesystem::write(std::vector<uint8_t> const &contents, std::string const &path)
{
    FileDescriptor fd(OpenRetrying(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (!fd.valid()) {
        return false;
    }
    if (!WriteAll(fd.get(), contents.data(), contents.size())) {
        return false;
    }
    return fd.close();
}

bool DefaultFilesystem::copyFile(std::string const &from, std::string const &to)
{
    /* Opened without waiting, so a FIFO is refused below rather than
     * blocking until a writer comes. */
    FileDescriptor source(OpenRetrying(from.c_str(), O_RDONLY | O_NONBLOCK));
    if (!source.valid()) {
        return false;
    }
    struct stat st;
    if (::fstat(source.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        return false;
    }

    struct stat existing;
    if (::lstat(to.c_str(), &existing) == 0) {
        if (S_ISLNK(existing.st_mode)) {
            /* A link at the destination is replaced, never written through
             * into whatever it points at. */
            if (::unlink(to.c_str()) != 0) {
                return false;
            }
        } else if (existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) {
            /* Copying a file onto itself would truncate it first. */
            return true;
        }
    }

    FileDescriptor destination(OpenRetrying(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600));
    if (!destination.valid()) {
        return false;
    }

    uint8_t buffer[65536];
    for (;;) {
        ssize_t got = ::read(source.get(), buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (got == 0) {
            break;
        }
        if (!WriteAll(destination.get(), buffer, static_cast<size_t>(got))) {
            return false;
        }
    }

    if (::fchmod(destination.get(), st.st_mode & 07777) != 0) {
        return false;
    }
    return destination.close();
}

bool DefaultFilesystem::removeFile(std::string const &path)
{
    if (type(path) != FilesystemEntryType::File) {
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

bool DefaultFilesystem::rename(std::string const &from, std::string const &to)
{
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool DefaultFilesystem::removeSymbolicLink(std::string const &path)
{
    if (type(path) != FilesystemEntryType::SymbolicLink) {
        return false;
    }
    return ::unlink(path.c_str()) == 0;
}

bool DefaultFilesystem::writeSymbolicLinkMode(std::string const &path, Permissions::Operation operation, Permissions permissions)
{
    /* Links have no bits of their own here; only check there is one. */
    return type(path) == FilesystemEntryType::SymbolicLink;
}

ext::optional<std::string> DefaultFilesystem::readSymbolicLink(std::string const &path) const
{
    std::vector<char> buffer(256);
    for (;;) {
        ssize_t size = ::readlink(path.c_str(), buffer.data(), buffer.size());
        if (size < 0) {
            return ext::nullopt;
        }
        if (static_cast<size_t>(size) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(size));
        }
        buffer.resize(buffer.size() * 2);
    }
}

bool DefaultFilesystem::writeSymbolicLink(std::string const &target, std::string const &path)
{
    if (type(path) == FilesystemEntryType::SymbolicLink && ::unlink(path.c_str()) != 0) {
        return false;
    }
    return ::symlink(target.c_str(), path.c_str()) == 0;
}

bool DefaultFilesystem::copySymbolicLink(std::string const &from, std::string const &to)
{
    ext::optional<std::string> target = readSymbolicLink(from);
    if (!target) {
        return false;
    }
    ext::optional<FilesystemEntryType> existing = type(to);
    if (existing == FilesystemEntryType::Directory) {
        return false;
    }
    if (existing && ::unlink(to.c_str()) != 0) {
        return false;
    }
    return ::symlink(target->c_str(), to.c_str()) == 0;
}

bool DefaultFilesystem::writeDirectoryMode(std::string const &path, Permissions::Operation operation, Permissions permissions, bool recursive)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        return false;
    }

    bool success = true;
    if (recursive) {
        /* List before changing the folder's own bits, which may take away reading. */
        std::vector<std::string> names;
        if (!ListFolder(path, &names)) {
            return false;
        }
        for (std::string const &name : names) {
            std::string child = Join(path, name);
            ext::optional<FilesystemEntryType> childType = type(child);
            if (childType == FilesystemEntryType::Directory) {
                success &= writeDirectoryMode(child, operation, permissions, true);
            } else if (childType == FilesystemEntryType::File) {
                struct stat childStat;
                success &= ::lstat(child.c_str(), &childStat) == 0 && ChangeMode(child, childStat.st_mode, operation, permissions);
            }
        }
    }

    return ChangeMode(path, st.st_mode, operation, permissions) && success;
}

bool DefaultFilesystem::createDirectory(std::string const &path, bool recursive, std::string *reason)
{
    if (path.empty()) {
        return Explain(reason, ENOENT);
    }
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) {
        return S_ISDIR(st.st_mode) || Explain(reason, EEXIST);
    }
    /* Only a missing entry can be made; anything else in the way (a file
     * above it, a link loop, a folder that cannot be searched) is why. */
    if (errno != ENOENT) {
        return Explain(reason, errno);
    }

    if (recursive) {
        std::string parent = FSUtil::GetDirectoryName(path);
        if (!parent.empty() && parent != path && !createDirectory(parent, true, reason)) {
            return false;
        }
    }

    if (::mkdir(path.c_str(), 0777) == 0) {
        return true;
    }
    int error = errno;
    /* Another process may have made it in the meantime. */
    return (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) || Explain(reason, error);
}

bool DefaultFilesystem::readDirectory(std::string const &path, bool recursive, std::function<void(std::string const &)> const &cb) const
{
    std::vector<std::string> names;
    if (!ListFolder(path, &names)) {
        return false;
    }

    bool success = true;
    for (std::string const &name : names) {
        cb(name);
        if (recursive && type(Join(path, name)) == FilesystemEntryType::Directory) {
            success &= readDirectory(Join(path, name), true, [&](std::string const &below) {
                cb(name + "/" + below);
            });
        }
    }
    return success;
}

bool DefaultFilesystem::copyDirectory(std::string const &from, std::string const &to, bool recursive, std::vector<std::string> const &excludedNames, CopyFailure *failure)
{
    errno = 0;
    struct stat st;
    if (::stat(from.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        NoteCopyFailure(failure, from, to, errno != 0 ? errno : ENOTDIR);
        return false;
    }

    /* Whatever but a folder stands at the destination (a link above all,
     * which is not to be followed) is replaced, so it is judged by where
     * it stands. */
    ext::optional<FilesystemEntryType> existing = type(to);
    bool replace = existing && *existing != FilesystemEntryType::Directory;

    /* A copy into the folder itself would never end. Checked here only:
     * below, links are copied as links and never followed, so no folder
     * of the tree can lead back into it. */
    std::string source = resolvePath(from);
    std::string destination = replace ? std::string() : resolvePath(to);
    if (destination.empty()) {
        std::string parent = FSUtil::GetDirectoryName(to);
        std::string resolvedParent = resolvePath(parent.empty() ? "." : parent);
        if (!resolvedParent.empty()) {
            destination = Join(resolvedParent, FSUtil::GetBaseName(to));
        }
    }
    if (!destination.empty() && IsBelowOrSame(destination, source)) {
        NoteCopyFailure(failure, from, to, EINVAL);
        return false;
    }

    if (replace && ::unlink(to.c_str()) != 0) {
        NoteCopyFailure(failure, from, to, errno);
        return false;
    }
    /* The copy is dated by when it began, so that what follows the copy by
     * time (Ninja) finds it no older than what it copied, and older than
     * an edit made after the copy had passed the file. That time is read
     * from the file system, which stamps files by a clock of its own (at
     * times finer, at times coarser than any clock a program can read):
     * the destination is made or touched first and its stamp read back. */
    struct stat dated;
    errno = 0;
    if (!createDirectory(to, false) || ::utimensat(AT_FDCWD, to.c_str(), nullptr, 0) != 0 || ::stat(to.c_str(), &dated) != 0) {
        NoteCopyFailure(failure, from, to, errno != 0 ? errno : ENOTDIR);
        return false;
    }
    if (!copyTree(from, to, recursive, excludedNames, failure)) {
        return false;
    }
    /* Merging into a folder that was there leaves its time as it was. */
#if defined(__APPLE__)
    struct timespec began = dated.st_mtimespec;
#else
    struct timespec began = dated.st_mtim;
#endif
    struct timespec times[2] = { began, began };
    if (::utimensat(AT_FDCWD, to.c_str(), times, 0) != 0) {
        NoteCopyFailure(failure, from, to, errno);
        return false;
    }
    return true;
}

bool DefaultFilesystem::copyTree(std::string const &from, std::string const &to, bool recursive, std::vector<std::string> const &excludedNames, CopyFailure *failure)
{
    errno = 0;
    if (!createDirectory(to, false)) {
        NoteCopyFailure(failure, from, to, errno != 0 ? errno : ENOTDIR);
        return false;
    }

    std::vector<std::string> names;
    if (!ListFolder(from, &names)) {
        NoteCopyFailure(failure, from, to, errno);
        return false;
    }

    bool success = true;
    for (std::string const &name : names) {
        if (std::find(excludedNames.begin(), excludedNames.end(), name) != excludedNames.end()) {
            continue;
        }
        std::string child = Join(from, name);
        std::string target = Join(to, name);
        struct stat childStat;
        if (::lstat(child.c_str(), &childStat) != 0) {
            NoteCopyFailure(failure, child, target, errno);
            success = false;
            continue;
        }
        if (!S_ISDIR(childStat.st_mode) && !S_ISREG(childStat.st_mode) && !S_ISLNK(childStat.st_mode) && !S_ISFIFO(childStat.st_mode)) {
            /* A device or a socket is refused without being read. */
            NoteCopyFailure(failure, child, target, ENOTSUP);
            success = false;
            continue;
        }

        errno = 0;
        if (!MakeWay(this, target, childStat.st_mode)) {
            NoteCopyFailure(failure, child, target, errno);
            success = false;
            continue;
        }
        if (S_ISDIR(childStat.st_mode) && recursive) {
            /* Reports its own failures, by the entry below that failed. */
            success &= copyTree(child, target, true, excludedNames, failure);
            continue;
        }

        errno = 0;
        bool copied = false;
        if (S_ISDIR(childStat.st_mode)) {
            copied = createDirectory(target, false);
        } else if (S_ISLNK(childStat.st_mode)) {
            copied = copySymbolicLink(child, target);
        } else if (S_ISFIFO(childStat.st_mode)) {
            /* A named pipe is made anew; reading it would wait for a writer. */
            copied = MakeFifo(target, childStat.st_mode);
        } else {
            copied = copyFile(child, target);
        }
        if (!copied) {
            NoteCopyFailure(failure, child, target, errno);
            success = false;
        }
    }
    return success;
}

bool DefaultFilesystem::removeDirectory(std::string const &path, bool recursive)
{
    if (type(path) != FilesystemEntryType::Directory) {
        return false;
    }

    if (recursive) {
        std::vector<std::string> names;
        if (!ListFolder(path, &names)) {
            return false;
        }
        for (std::string const &name : names) {
            std::string child = Join(path, name);
            if (type(child) == FilesystemEntryType::Directory) {
                if (!removeDirectory(child, true)) {
                    return false;
                }
            } else if (::unlink(child.c_str()) != 0) {
                return false;
            }
        }
    }

    return ::rmdir(path.c_str()) == 0;
}

std::string DefaultFilesystem::resolvePath(std::string const &path) const
{
    if (path.empty()) {
        return std::string();
    }
    char *resolved = ::realpath(path.c_str(), nullptr);
    if (resolved == nullptr) {
        return std::string();
    }
    std::string result = resolved;
    ::free(resolved);
    return result;
}

}
