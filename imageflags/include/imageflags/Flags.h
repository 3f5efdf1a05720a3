#ifndef imageflags_Flags_h
#define imageflags_Flags_h

#include <cstdint>
#include <string>

namespace imageflags {

/// One named bit of the Objective-C image-info flags word.
struct Flag {
    char const *name;
    uint32_t bit;
};

/// The flags that can be set and cleared by name, ended by a null name.
extern Flag const Flags[];

/// The bit named `name`, or 0 when no flag has that name.
uint32_t FlagNamed(std::string const &name);

/// The word as "0x%x", then the name of each set bit of bits 0 to 23 outside
/// the Swift version (or "unknown-N" with the bit's value), then
/// "swift-version=N" when any of bits 8 to 15 is set.
std::string FormatFlags(uint32_t word);

}

#endif
