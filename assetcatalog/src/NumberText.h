#ifndef xcassets_NumberText_h
#define xcassets_NumberText_h

#include <ext/optional.h>

#include <cstdint>
#include <string>

namespace xcassets {

/// The whole text read by `strtod` (leading blanks allowed, nothing left
/// over); nothing for an empty or partly read text.
ext::optional<double> ReadWholeReal(std::string const &text);
/// The whole text read by `strtol` in base 0 ("0x" hexadecimal, leading "0"
/// octal); nothing for an empty or partly read text or one outside 32 bits.
ext::optional<int32_t> ReadWholeInteger(std::string const &text);
/// A real in the default form of a text stream: six significant digits, no
/// trailing zeros ("29.5", "1024").
std::string WriteReal(double value);

}

#endif
