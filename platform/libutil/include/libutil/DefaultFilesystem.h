/*
 * Declares the Filesystem implementation that works on the real disk. It has no data members of
 * its own, so what its methods report comes from the system at the time of the call and may be
 * changed by other processes between two calls. Callers normally hold it as a Filesystem, whose
 * comments give the contract for each override.
 */
#ifndef libutil_DefaultFilesystem_h
#define libutil_DefaultFilesystem_h

#include <libutil/Filesystem.h>

namespace libutil {

/// The real filesystem of the machine, through POSIX calls.
class DefaultFilesystem : public Filesystem {
public:
    DefaultFilesystem();
    ~DefaultFilesystem() override;

public:
    bool exists(std::string const &path) const override;
    // Looks at the entry itself while isReadable follows links, so a dangling link has the type
    // SymbolicLink and yet is not readable.
    ext::optional<FilesystemEntryType> type(std::string const &path) const override;
    bool isReadable(std::string const &path, std::string *reason = nullptr) const override;
    bool isWritable(std::string const &path) const override;
    bool isExecutable(std::string const &path) const override;

public:
    bool writeFileMode(std::string const &path, Permissions::Operation operation, Permissions permissions) override;
    // Default arguments of a virtual method are chosen by the static type of the caller's pointer,
    // so the defaults here have to stay equal to those in Filesystem.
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
    // The callback gets names relative to path, such as "sub/file", so they must be joined to path
    // before being passed to another method.
    bool readDirectory(std::string const &path, bool recursive, std::function<void(std::string const &)> const &cb) const override;
    bool copyDirectory(std::string const &from, std::string const &to, bool recursive, std::vector<std::string> const &excludedNames = {}, CopyFailure *failure = nullptr) override;
    bool removeDirectory(std::string const &path, bool recursive) override;

public:
    // Failure is an empty string here, not an empty optional as in readSymbolicLink, so test the
    // result before joining anything to it.
    std::string resolvePath(std::string const &path) const override;

private:
    /* copyDirectory below its checks, which the top of the tree answers
     * for the whole of it. */
    bool copyTree(std::string const &from, std::string const &to, bool recursive, std::vector<std::string> const &excludedNames, CopyFailure *failure);
};

}

#endif
