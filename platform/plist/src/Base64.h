#ifndef plist_Base64_h
#define plist_Base64_h

#include <ext/optional.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace plist {
namespace Format {
namespace Base64 {

/// The standard base64 form of `size` bytes, padded, without line breaks.
std::string Encode(uint8_t const *bytes, size_t size);

/// The bytes of base64 text; ASCII white space anywhere is skipped and the
/// final padding may be left out. Nothing on any other character, on text
/// after the padding or on a final group of a single character.
ext::optional<std::vector<uint8_t>> Decode(char const *text, size_t size);

}
}
}

#endif
