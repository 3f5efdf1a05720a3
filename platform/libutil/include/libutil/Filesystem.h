#ifndef libutil_Filesystem_h
#define libutil_Filesystem_h

#include <ext/optional.h>
#include <libutil/Permissions.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace libutil {

/// The kind of a filesystem entry. The numbering is fixed: callers compare
/// against 2 for a folder.
enum class FilesystemEntryType {
    File = 0,
    SymbolicLink = 1,
    Directory = 2,
};

/// The entry a folder copy failed on, and why, in the system's words for
/// the error (such as "Permission denied").
struct CopyFailure {
    std::string from;
    std::string to;
    std::string reason;
};

/// Everything the system does to files goes through this interface, so tests
/// can run against an in-memory tree (`MemoryFilesystem`) and the real one
/// (`DefaultFilesystem`) stays the only place that touches the disk.
///
/// Paths are plain text; relative paths are taken against the process's
/// current folder by the real filesystem and against "/" by the memory one.
class Filesystem {
public:
    virtual ~Filesystem();

public:
    /// Whether anything exists at the path (a dangling symbolic link exists).
    virtual bool exists(std::string const &path) const = 0;
    /// The kind of the entry at the path, not following a final symbolic
    /// link; empty when there is nothing there.
    virtual ext::optional<FilesystemEntryType> type(std::string const &path) const = 0;

    /// Whether the entry at the path (links followed) can be read. When it
    /// cannot, `reason` gets the system's words for why: "No such file or
    /// directory" when nothing is there (a dangling link too), otherwise
    /// such as "Permission denied" or "Too many levels of symbolic links".
    virtual bool isReadable(std::string const &path, std::string *reason = nullptr) const = 0;
    virtual bool isWritable(std::string const &path) const = 0;
    virtual bool isExecutable(std::string const &path) const = 0;

public:
    /// Changes the permission bits of a regular file. False on failure.
    virtual bool writeFileMode(std::string const &path, Permissions::Operation operation, Permissions permissions) = 0;

    /// Reads a file (following symbolic links) into `contents`, replacing what
    /// it held. With `offset` and/or `length`, only that range; a range past
    /// the end of the file fails. False on failure, `contents` then empty.
    virtual bool read(std::vector<uint8_t> *contents, std::string const &path, ext::optional<size_t> offset = ext::nullopt, ext::optional<size_t> length = ext::nullopt) const = 0;
    /// The size in bytes of a regular file (following symbolic links),
    /// without reading it; empty when there is none.
    virtual ext::optional<uint64_t> fileSize(std::string const &path) const = 0;
    /// Writes a whole file, creating or replacing it. The parent folder must exist.
    virtual bool write(std::vector<uint8_t> const &contents, std::string const &path) = 0;
    /// Copies a regular file's contents and permission bits, replacing `to`.
    /// False, without reading it, when `from` is no regular file.
    virtual bool copyFile(std::string const &from, std::string const &to) = 0;
    /// Removes a regular file. False when it is missing or not a file.
    virtual bool removeFile(std::string const &path) = 0;
    /// Gives the entry at `from` (a link itself, not its target) the path
    /// `to` in one step, replacing what is there as POSIX rename does: a file
    /// or link replaces a file or link, a folder replaces an empty folder.
    /// Renaming an entry to itself succeeds and changes nothing. False when
    /// it cannot; nothing has changed then.
    virtual bool rename(std::string const &from, std::string const &to) = 0;

public:
    /// Removes a symbolic link (not its target).
    virtual bool removeSymbolicLink(std::string const &path) = 0;
    /// Changes the bits of a link itself; where links have no own bits this
    /// succeeds without effect.
    virtual bool writeSymbolicLinkMode(std::string const &path, Permissions::Operation operation, Permissions permissions) = 0;
    /// The text a symbolic link holds, unresolved; empty when it is not a link.
    virtual ext::optional<std::string> readSymbolicLink(std::string const &path) const = 0;
    /// Creates a symbolic link at `path` holding `target`, replacing a link already there.
    virtual bool writeSymbolicLink(std::string const &target, std::string const &path) = 0;
    /// Copies the link itself (not its target), replacing `to`.
    virtual bool copySymbolicLink(std::string const &from, std::string const &to) = 0;

public:
    /// Changes the bits of a folder, and with `recursive` of everything below it.
    virtual bool writeDirectoryMode(std::string const &path, Permissions::Operation operation, Permissions permissions, bool recursive = false) = 0;
    /// Creates a folder; with `recursive` also the missing parents. An existing
    /// folder is success. On failure `reason` gets the system's words for
    /// why, such as "File exists" where a file stands at the path or "Not a
    /// directory" where one stands above it.
    virtual bool createDirectory(std::string const &path, bool recursive, std::string *reason = nullptr) = 0;
    /// Calls `cb` once per entry with its name relative to `path`, sorted by
    /// name so listings are the same on every machine. Recursive listings
    /// report a sub-folder before its contents ("sub", then "sub/file") and
    /// never descend into a symbolically linked folder. False when the folder
    /// cannot be listed.
    virtual bool readDirectory(std::string const &path, bool recursive, std::function<void(std::string const &)> const &cb) const = 0;
    /// Copies a folder tree (files, links and folders), merging into `to`,
    /// which is dated with the time the copy began even where it was there
    /// before (so a change made while the copy runs is newer than the copy).
    /// An entry of the copy whose kind differs from the source's (a file
    /// where the source has a folder, a folder where it has a link...) is
    /// replaced. Entries named in `excludedNames`, at any depth below `from`,
    /// are left out. A named pipe in it is copied as a new named pipe, never
    /// read; any other special file makes the copy fail. On failure, the
    /// first entry that failed and the reason are put into `failure`.
    virtual bool copyDirectory(std::string const &from, std::string const &to, bool recursive, std::vector<std::string> const &excludedNames = {}, CopyFailure *failure = nullptr) = 0;
    /// Removes a folder; with `recursive` also everything in it.
    virtual bool removeDirectory(std::string const &path, bool recursive) = 0;

public:
    /// The canonical absolute path with every symbolic link resolved; empty
    /// when the path does not exist.
    virtual std::string resolvePath(std::string const &path) const = 0;

public:
    /// The first `folder/name` among `paths` that is an executable file; with
    /// a name that contains "/", only that path itself.
    ext::optional<std::string> findExecutable(std::string const &name, std::vector<std::string> const &paths) const;
    /// The first `folder/name` among `paths` that exists.
    ext::optional<std::string> findFile(std::string const &name, std::vector<std::string> const &paths) const;

public:
    /// The process-wide real filesystem. Only code that is not handed a
    /// filesystem may use it; everything else takes one as an argument.
    static Filesystem *GetDefaultUNSAFE();
};

}

#endif
