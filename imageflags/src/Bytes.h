/*
 * Assembles 32-bit words byte by byte, so the result depends on neither the host's byte order nor
 * alignment, and formats messages.
 */
#ifndef imageflags_Bytes_h
#define imageflags_Bytes_h

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>

namespace imageflags {

inline uint32_t ReadBig32(uint8_t const *p)
{
    // Four bytes must be readable. Widening before the shift keeps a high top byte from
    // overflowing int.
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline uint32_t ReadLittle32(uint8_t const *p)
{
    return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | uint32_t(p[0]);
}

inline uint32_t Read32(uint8_t const *p, bool bigEndian)
{
    return bigEndian ? ReadBig32(p) : ReadLittle32(p);
}

/// printf-style text.
inline std::string Format(char const *format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Format(char const *format, ...)
{
    char buffer[1024];
    va_list arguments;
    va_start(arguments, format);
    // Output beyond 1023 characters is cut off and still ends in a null.
    vsnprintf(buffer, sizeof(buffer), format, arguments);
    va_end(arguments);
    return buffer;
}

}

#endif
