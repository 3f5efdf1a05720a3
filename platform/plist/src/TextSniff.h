#ifndef plist_TextSniff_h
#define plist_TextSniff_h

#include <plist/Format/Encoding.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plist {
namespace Format {
namespace TextSniff {

/// The encoding of text that should begin with '<' or another ASCII
/// character: a byte-order mark decides; without one, the zero bytes around
/// the first character tell UTF-16 and UTF-32 apart from UTF-8.
struct Detected {
    Encoding encoding;
    /// Whether a byte-order mark or the zero-byte pattern decided it (plain
    /// UTF-8 without a mark leaves this false).
    bool marked;
};
Detected DetectEncoding(std::vector<uint8_t> const &contents);

/// The first `limit` characters of `contents` in `encoding` (after any
/// byte-order mark), with every non-ASCII character replaced by '?': enough
/// to look at the start of a document without decoding all of it.
std::string AsciiPrefix(std::vector<uint8_t> const &contents, Encoding encoding, size_t limit);

/// The position of the first character of `text` at or after `start` that
/// is not XML white space.
size_t SkipSpace(std::string const &text, size_t start);

}
}
}

#endif
