#ifndef plist_Format_Encoding_h
#define plist_Format_Encoding_h

#include <ext/optional.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plist {
namespace Format {

/// Text encodings of the text formats.
enum class Encoding {
    UTF8,
    UTF16LE,
    UTF16BE,
    UTF32LE,
    UTF32BE,
};

namespace Encodings {
/// The encoding named by a byte-order mark at the start of `contents`, if any,
/// and the mark's length.
ext::optional<std::pair<Encoding, size_t>> DetectBOM(std::vector<uint8_t> const &contents);
/// UTF-8 text from bytes in `encoding` (a leading byte-order mark is dropped).
/// Empty on invalid input (unpaired surrogates, truncated units, invalid UTF-8).
ext::optional<std::string> Decode(std::vector<uint8_t> const &contents, Encoding encoding);
/// Bytes in `encoding` from UTF-8 text, with a byte-order mark for UTF-16 and
/// UTF-32. Empty on invalid UTF-8.
ext::optional<std::vector<uint8_t>> Encode(std::string const &text, Encoding encoding);
}

}
}

#endif
