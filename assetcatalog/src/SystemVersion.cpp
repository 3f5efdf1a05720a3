/*
 * Reads a version of two or three dotted numbers and writes it back. `Parse` cuts the text at its
 * dots from left to right, and the first bad part ends the read with one warning and no value.
 */
#include <xcassets/Slot/SystemVersion.h>

#include "Diagnostics.h"
#include "NumberText.h"

namespace xcassets {
namespace Slot {

SystemVersion::SystemVersion(int32_t major, int32_t minor, ext::optional<int32_t> patch) :
    major(major),
    minor(minor),
    patch(patch)
{
}

ext::optional<SystemVersion> SystemVersion::Parse(std::string const &text)
{
    std::string::size_type dot = text.find('.');
    // Both sides of the first dot must hold text, so "9", ".3" and "9." all stop here.
    if (text.empty() || dot == std::string::npos || dot == 0 || dot == text.size() - 1) {
        PrintWarning("system version not valid " + text);
        return ext::nullopt;
    }

    std::string majorText = text.substr(0, dot);
    ext::optional<int32_t> major = ReadWholeInteger(majorText);
    if (!major) {
        PrintWarning("major version not valid " + majorText);
        return ext::nullopt;
    }

    std::string rest = text.substr(dot + 1);
    // `rest` cannot be empty, as the dot was not the last character, so `front()` and `back()` are
    // defined. This refuses "9..1" and "9.3.".
    if (rest.front() == '.' || rest.back() == '.') {
        PrintWarning("system version not valid " + text);
        return ext::nullopt;
    }

    std::string::size_type second = rest.find('.');
    // Without a second dot `second` is `npos`, and `substr` then takes the whole rest: "9.3" gives
    // minor "3".
    std::string minorText = rest.substr(0, second);
    ext::optional<int32_t> minor = ReadWholeInteger(minorText);
    if (!minor) {
        PrintWarning("minor version not valid " + minorText);
        return ext::nullopt;
    }
    if (second == std::string::npos) {
        return SystemVersion(*major, *minor, ext::nullopt);
    }

    std::string patchText = rest.substr(second + 1);
    ext::optional<int32_t> patch = ReadWholeInteger(patchText);
    if (!patch) {
        PrintWarning("patch version not valid " + patchText);
        return ext::nullopt;
    }
    return SystemVersion(*major, *minor, patch);
}

std::string SystemVersion::String(SystemVersion const &version)
{
    std::string text = std::to_string(version.major) + "." + std::to_string(version.minor);
    // An unset patch differs from 0: "9.3" and "9.3.0" are each written back as they were read.
    if (version.patch) {
        text += "." + std::to_string(*version.patch);
    }
    return text;
}

}
}
