#ifndef libutil_MemoryFilesystem_h
#define libutil_MemoryFilesystem_h

#include <libutil/Filesystem.h>

#include <map>
#include <memory>

namespace libutil {

/// An in-memory filesystem for tests. Relative paths are taken against "/".
/// Symbolic links are followed by every operation but `type`,
/// `readSymbolicLink`, `removeSymbolicLink` and `copySymbolicLink`, with a
/// bound on the number of links followed, so a link loop fails instead of
/// hanging. Every successful read, write and removal is recorded (as the
/// normalized absolute path of the path given) so tests can assert on what
/// code under test touched. Permission bits are checked as for the owner.
class MemoryFilesystem : public Filesystem {
public:
    struct Node;

private:
    std::unique_ptr<Node> _root;
    mutable std::vector<std::string> _reads;
    std::vector<std::string> _writes;
    std::vector<std::string> _removals;

public:
    MemoryFilesystem();
    ~MemoryFilesystem() override;

public:
    /// Adds a file, creating missing parent folders. False when a parent is a file.
    bool addFile(std::string const &path, std::string const &contents, Permissions permissions = Permissions(0644));
    bool addFile(std::string const &path, std::vector<uint8_t> const &contents, Permissions permissions = Permissions(0644));
    /// Adds a folder and its missing parents.
    bool addDirectory(std::string const &path);
    /// Adds a symbolic link holding `target`, creating missing parent folders.
    bool addSymbolicLink(std::string const &path, std::string const &target);
    /// The contents of a file, following links; empty when there is none.
    ext::optional<std::string> contents(std::string const &path) const;

public:
    /// Paths read with `read`, in order.
    std::vector<std::string> const &reads() const { return _reads; }
    /// Paths created or replaced by `write`, copies, links, `createDirectory`
    /// and (as the new path) `rename`, in order.
    std::vector<std::string> const &writes() const { return _writes; }
    /// Paths removed, including the old path of a `rename`, in order.
    std::vector<std::string> const &removals() const { return _removals; }
    void clearRecords();

public:
    bool exists(std::string const &path) const override;
    ext::optional<FilesystemEntryType> type(std::string const &path) const override;
    bool isReadable(std::string const &path, std::string *reason = nullptr) const override;
    bool isWritable(std::string const &path) const override;
    bool isExecutable(std::string const &path) const override;

public:
    bool writeFileMode(std::string const &path, Permissions::Operation operation, Permissions permissions) override;
    bool read(std::vector<uint8_t> *contents, std::string const &path, ext::optional<size_t> offset = ext::nullopt, ext::optional<size_t> length = ext::nullopt) const override;
    ext::optional<uint64_t> fileSize(std::string const &path) const override;
    bool write(std::vector<uint8_t> const &contents, std::string const &path) override;
    bool copyFile(std::string const &from, std::string const &to) override;
    bool removeFile(std::string const &path) override;
    bool rename(std::string const &from, std::string const &to) override;

public:
    bool removeSymbolicLink(std::string const &path) override;
    bool writeSymbolicLinkMode(std::string const &path, Permissions::Operation operation, Permissions permissions) override;
    ext::optional<std::string> readSymbolicLink(std::string const &path) const override;
    bool writeSymbolicLink(std::string const &target, std::string const &path) override;
    bool copySymbolicLink(std::string const &from, std::string const &to) override;

public:
    bool writeDirectoryMode(std::string const &path, Permissions::Operation operation, Permissions permissions, bool recursive = false) override;
    bool createDirectory(std::string const &path, bool recursive, std::string *reason = nullptr) override;
    bool readDirectory(std::string const &path, bool recursive, std::function<void(std::string const &)> const &cb) const override;
    bool copyDirectory(std::string const &from, std::string const &to, bool recursive, std::vector<std::string> const &excludedNames = {}, CopyFailure *failure = nullptr) override;
    bool removeDirectory(std::string const &path, bool recursive) override;

public:
    std::string resolvePath(std::string const &path) const override;
};

}

#endif
