#ifndef pbxbuild_DerivedDataLetters_h
#define pbxbuild_DerivedDataLetters_h

#include <cstdint>
#include <string>

namespace pbxbuild {

/// The 28 letters of a derived-data hash for an MD5 digest: each half, as a
/// big-endian 64-bit number, in 14 base-26 digits 'a' to 'z'.
std::string DerivedDataLetters(uint8_t const digest[16]);

}

#endif
