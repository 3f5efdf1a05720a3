/*
 * Gathers NUL-ended fields in `_record` as files are written or kept, then saves them with their
 * hash appended. The check runs the other way: it cuts the hash off by its fixed length, compares
 * it, splits the rest into fields and tests each file against its three. `writeRecord` saves only
 * what was added since the last `clear`, so it has to come after every `write` and `keep`.
 */
#include "NinjaWrittenFiles.h"
#include "NinjaNames.h"

#include <libutil/FSUtil.h>
#include <libutil/FileReplacer.h>
#include <libutil/Filesystem.h>

namespace xcexecution {

namespace {

/* The digest that ends the record: as long as any other. */
size_t const DigestLength = 32;

std::string Digest(std::vector<uint8_t> const &contents)
{
    return NinjaHash(std::string(contents.begin(), contents.end()));
}

/* Whether the file at `path` has `size` bytes and, where `digest` is not
 * empty, those bytes have it. */
bool FileIntact(libutil::Filesystem const *filesystem, std::string const &path, std::string const &size, std::string const &digest)
{
    // Asks only for the size, so the file's bytes are not read.
    if (digest.empty()) {
        ext::optional<uint64_t> actual = filesystem->fileSize(path);
        return actual && std::to_string(*actual) == size;
    }
    std::vector<uint8_t> contents;
    return filesystem->read(&contents, path) && std::to_string(contents.size()) == size && Digest(contents) == digest;
}

}

void NinjaWrittenFiles::
clear()
{
    _record.clear();
}

void NinjaWrittenFiles::
add(std::vector<uint8_t> const &contents, std::string const &path, Check check)
{
    /* Each file takes three fields, each ended by a NUL byte: a path may
     * hold any other byte. */
    _record += path;
    _record.push_back('\0');
    _record += std::to_string(contents.size());
    _record.push_back('\0');
    if (check == Check::Digest) {
        _record += Digest(contents);
    }
    // Ended even when no digest was added: path "a" with 5 bytes, checked by size, gives "a", "5"
    // and "", and that empty third field selects the size check in `FileIntact`.
    _record.push_back('\0');
}

bool NinjaWrittenFiles::
write(libutil::Filesystem *filesystem, std::vector<uint8_t> const &contents, std::string const &path, Check check)
{
    std::string error;
    if (!filesystem->createDirectory(libutil::FSUtil::GetDirectoryName(path), true) ||
        !libutil::DefaultFileReplacer(filesystem).replace(contents, path, &error)) {
        return false;
    }
    // Reached only once the file is in place, so a failed write adds no entry.
    add(contents, path, check);
    return true;
}

void NinjaWrittenFiles::
keep(std::vector<uint8_t> const &contents, std::string const &path, Check check)
{
    add(contents, path, check);
}

bool NinjaWrittenFiles::
writeRecord(libutil::Filesystem *filesystem, std::string const &path) const
{
    std::string text = _record + NinjaHash(_record);
    std::string error;
    return libutil::DefaultFileReplacer(filesystem).replace(std::vector<uint8_t>(text.begin(), text.end()), path, &error);
}

bool NinjaWrittenFilesIntact(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::vector<uint8_t> contents;
    // The length test also keeps `contents.end() - DigestLength` inside the buffer.
    if (!filesystem->read(&contents, path) || contents.size() < DigestLength) {
        return false;
    }
    std::string record(contents.begin(), contents.end() - DigestLength);
    if (NinjaHash(record) != std::string(contents.end() - DigestLength, contents.end())) {
        return false;
    }
    std::vector<std::string> fields;
    for (size_t start = 0, end; (end = record.find('\0', start)) != std::string::npos; start = end + 1) {
        fields.push_back(record.substr(start, end - start));
    }
    // A record with no files has zero fields and passes.
    if (fields.size() % 3 != 0) {
        return false;
    }
    for (size_t i = 0; i < fields.size(); i += 3) {
        if (!FileIntact(filesystem, fields[i], fields[i + 1], fields[i + 2])) {
            return false;
        }
    }
    return true;
}

}
