/*
 * Reads Ninja's deps log from memory and gives it back without the records of chosen outputs.
 * Parse walks the records once, checks each and keeps the positions of the deps records; inputs()
 * and without() go back to the same bytes by those positions, so they repeat no bounds checks. The
 * first record that fails a check ends the walk, and the log then knows just what came before it.
 */
#include "NinjaDepsLog.h"

#include <cstring>

namespace xcexecution {

namespace {

char const Signature[] = "# ninjadeps\n";
size_t const SignatureSize = sizeof(Signature) - 1;
/* What Ninja takes as the largest record. */
uint32_t const MaximumRecordSize = (1u << 19) - 1;

// Copied rather than cast, so the offset need not be aligned. The caller makes sure that four
// bytes remain there.
uint32_t Word(std::vector<uint8_t> const &bytes, size_t offset)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + offset, sizeof(word));
    return word;
}

}

ext::optional<NinjaDepsLog> NinjaDepsLog::
Parse(std::vector<uint8_t> bytes)
{
    if (bytes.size() < SignatureSize + 4 || std::memcmp(bytes.data(), Signature, SignatureSize) != 0) {
        return ext::nullopt;
    }
    NinjaDepsLog log;
    log._version = Word(bytes, SignatureSize);
    if (log._version != 3 && log._version != 4) {
        return ext::nullopt;
    }
    /* The output's number and its time come before the inputs. */
    size_t const head = log._version == 4 ? 12 : 8;

    size_t offset = SignatureSize + 4;
    while (offset + 4 <= bytes.size()) {
        uint32_t header = Word(bytes, offset);
        bool deps = (header >> 31) != 0;
        uint32_t size = header & 0x7fffffffu;
        size_t body = offset + 4;
        if (size > MaximumRecordSize || size % 4 != 0 || size < 4 || body + size > bytes.size()) {
            break;
        }
        if (deps) {
            if (size < head) {
                break;
            }
            uint32_t output = Word(bytes, body);
            bool known = output < log._paths.size();
            // Inputs must be paths that earlier records have numbered. In version 4 a record of
            // size 20 has (20 - 12) / 4 = 2 of them.
            for (size_t at = body + head; known && at < body + size; at += 4) {
                known = Word(bytes, at) < log._paths.size();
            }
            if (!known) {
                break;
            }
            // Taken before the push, the size is the index that the new record gets.
            log._latest[output] = log._deps.size();
            log._deps.push_back({ offset, 4 + size, output });
        } else {
            /* The number it should have, complemented, ends the record. */
            if (Word(bytes, body + size - 4) != ~static_cast<uint32_t>(log._paths.size())) {
                break;
            }
            // "foo" is stored as four bytes in a record of size 8, so the length goes from 4 to 3.
            size_t length = size - 4;
            while (length > 0 && bytes[body + length - 1] == 0) {
                --length;
            }
            log._paths.emplace_back(reinterpret_cast<char const *>(bytes.data() + body), length);
        }
        offset = body + size;
    }
    log._end = offset;
    log._bytes = std::move(bytes);
    return log;
}

std::unordered_map<uint32_t, std::vector<uint32_t>> NinjaDepsLog::
inputs() const
{
    size_t const head = _version == 4 ? 12 : 8;
    std::unordered_map<uint32_t, std::vector<uint32_t>> inputs;
    for (auto const &latest : _latest) {
        Record const &record = _deps[latest.second];
        // Made even for a record without inputs, which gives its output an empty list.
        std::vector<uint32_t> &numbers = inputs[record.output];
        for (size_t at = record.offset + 4 + head; at < record.offset + record.size; at += 4) {
            numbers.push_back(Word(_bytes, at));
        }
    }
    return inputs;
}

std::vector<uint8_t> NinjaDepsLog::
without(std::unordered_set<uint32_t> const &outputs) const
{
    std::vector<uint8_t> bytes(_bytes.begin(), _bytes.begin() + static_cast<std::ptrdiff_t>(SignatureSize + 4));
    // Where the bytes not yet copied begin, at first 16. Dropping a 20-byte record at 28 copies 16
    // to 27 and moves this to 48. Path records stay, as removing one would shift the numbers after
    // it.
    size_t copied = bytes.size();
    for (Record const &record : _deps) {
        if (outputs.count(record.output) != 0) {
            bytes.insert(bytes.end(), _bytes.begin() + static_cast<std::ptrdiff_t>(copied), _bytes.begin() + static_cast<std::ptrdiff_t>(record.offset));
            copied = record.offset + record.size;
        }
    }
    bytes.insert(bytes.end(), _bytes.begin() + static_cast<std::ptrdiff_t>(copied), _bytes.end());
    return bytes;
}

}
