#ifndef libutil_FileReplacer_h
#define libutil_FileReplacer_h

#include <cstdint>
#include <string>
#include <vector>

namespace libutil {

class Filesystem;

/// Replaces a file whole, so that a reader sees either the old contents or
/// the new ones, never a part.
class FileReplacer {
public:
    virtual ~FileReplacer();

public:
    /// Makes `contents` the file at `path`. False with a message naming the
    /// path when it cannot; the old file is then as it was.
    virtual bool replace(std::vector<uint8_t> const &contents, std::string const &path, std::string *error) = 0;
};

/// Through a filesystem: the contents go to a new temporary file in the
/// same folder, which is then renamed over `path`. A symbolic link at `path`
/// is written through: its target is replaced, the temporary file beside it.
/// A file replaced keeps its permission bits. Anything other than a regular
/// file (a folder, a device, a FIFO) is refused and left alone.
class DefaultFileReplacer : public FileReplacer {
private:
    libutil::Filesystem *_filesystem;
    unsigned _count = 0;

public:
    explicit DefaultFileReplacer(libutil::Filesystem *filesystem);
    ~DefaultFileReplacer() override;

public:
    bool replace(std::vector<uint8_t> const &contents, std::string const &path, std::string *error) override;

private:
    std::string temporaryPath(std::string const &path);
    bool destination(std::string const &path, std::string *target, bool *exists, std::string *error) const;
    bool startWithMode(std::string const &target, std::string const &temporary, bool *restore);
};

}

#endif
