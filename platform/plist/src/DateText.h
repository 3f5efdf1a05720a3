#ifndef plist_DateText_h
#define plist_DateText_h

#include <ext/optional.h>

#include <cstddef>
#include <string>

namespace plist {
namespace Format {
namespace DateText {

/// Seconds since 2001-01-01T00:00:00Z of an ISO 8601 UTC time written as
/// "YYYY-MM-DDTHH:MM:SSZ" (a fraction of a second may follow the seconds).
/// Nothing on any other form, an impossible date or the year 0.
ext::optional<double> Parse(char const *text, size_t size);

/// The "YYYY-MM-DDTHH:MM:SSZ" form of a time, rounded down to the second;
/// nothing for times outside the years 1 to 9999.
ext::optional<std::string> Format(double seconds);

}
}
}

#endif
