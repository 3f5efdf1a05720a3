#ifndef xcexecution_NinjaWrittenFiles_h
#define xcexecution_NinjaWrittenFiles_h

#include <cstdint>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace xcexecution {

/*
 * The files a generation writes for later builds: the Ninja files, the
 * lists and the hash file beside them, and the chunks beside the target
 * files. Each is written whole or not at all, as a new file beside it
 * renamed over it. Once all are written, a record of them is written last:
 * each file's path and size and, for all but the Ninja files, the digest
 * of its bytes, then the digest of the record itself. A build checks the
 * record before Ninja runs, and writes the files again when one of them
 * is missing, emptied or damaged, or the record is.
 *
 * The Ninja files and the chunks of auxiliary files are checked by their
 * size alone: they are nearly all of the bytes written (hundreds of
 * megabytes for 500 targets, mostly header maps, whose digests would cost
 * a build with nothing to do half a second), and what damages a file in
 * place (a write cut short, a full disk, a file emptied) changes its size.
 * The lists and scripts that commands read as they run, small, are
 * checked by their digests too.
 */
class NinjaWrittenFiles {
public:
    /// How a later build checks a file.
    enum class Check {
        /// Its size and the digest of its bytes.
        Digest,
        /// Its size alone.
        Size,
    };

private:
    std::string _record;

public:
    /// Starts an empty record, for a new generation.
    void clear();

    /// Writes `contents` whole as the file at `path`, making its folder,
    /// and records it. False when it cannot; the old file is then as it was.
    bool write(libutil::Filesystem *filesystem, std::vector<uint8_t> const &contents, std::string const &path, Check check);

    /// Records the file at `path`, already there with `contents`.
    void keep(std::vector<uint8_t> const &contents, std::string const &path, Check check);

    /// Writes the record whole as the file at `path`. False when it cannot.
    bool writeRecord(libutil::Filesystem *filesystem, std::string const &path) const;

private:
    void add(std::vector<uint8_t> const &contents, std::string const &path, Check check);
};

/// Whether the record at `path` is whole and every file it names is as it
/// was written. False when the record is missing or damaged.
bool NinjaWrittenFilesIntact(libutil::Filesystem const *filesystem, std::string const &path);

}

#endif
