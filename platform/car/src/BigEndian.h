/*
 * Appends integers and doubles to a byte vector, highest byte first whatever the host's byte
 * order, building each wider integer from two narrower halves.
 */
#ifndef car_BigEndian_h
#define car_BigEndian_h

#include <cstdint>
#include <cstring>
#include <vector>

namespace car {
namespace BigEndian {

inline void
Append16(std::vector<uint8_t> *bytes, uint16_t value)
{
    bytes->push_back(static_cast<uint8_t>(value >> 8));
    bytes->push_back(static_cast<uint8_t>(value));
}

inline void
Append32(std::vector<uint8_t> *bytes, uint32_t value)
{
    Append16(bytes, static_cast<uint16_t>(value >> 16));
    Append16(bytes, static_cast<uint16_t>(value));
}

inline void
Append64(std::vector<uint8_t> *bytes, uint64_t value)
{
    Append32(bytes, static_cast<uint32_t>(value >> 32));
    Append32(bytes, static_cast<uint32_t>(value));
}

inline void
AppendDouble(std::vector<uint8_t> *bytes, double value)
{
    /* Copies the bits unconverted: 1.0 is written as 3F F0 and six zero bytes. */
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    Append64(bytes, bits);
}

}
}

#endif
