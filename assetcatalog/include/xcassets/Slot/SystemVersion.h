#ifndef xcassets_Slot_SystemVersion_h
#define xcassets_Slot_SystemVersion_h

#include <ext/optional.h>

#include <cstdint>
#include <string>

namespace xcassets {
namespace Slot {

/// A system version: major "." minor, optionally "." patch. Each number is
/// read like a C integer constant ("0x10" is 16, "010" is 8).
class SystemVersion {
public:
    int32_t major;
    int32_t minor;
    ext::optional<int32_t> patch;

public:
    SystemVersion(int32_t major, int32_t minor, ext::optional<int32_t> patch);

public:
    /// The version, or nothing after one warning line when the text is not
    /// of that form or a number is not read entirely or does not fit in 32 bits.
    static ext::optional<SystemVersion> Parse(std::string const &text);
    /// The numbers in decimal joined by "." ("10.3", "10.3.1").
    static std::string String(SystemVersion const &version);
};

}
}

#endif
