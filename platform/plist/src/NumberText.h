#ifndef plist_NumberText_h
#define plist_NumberText_h

#include <ext/optional.h>

#include <cstdint>
#include <string>

namespace plist {
namespace Format {
namespace NumberText {

/// A decimal integer with an optional sign, or "0x" hexadecimal; nothing for
/// other text or a value outside the signed 64-bit range.
ext::optional<int64_t> ParseInteger(char const *text, size_t size);

/// A decimal floating-point number, or "nan", "inf" or "infinity" with an
/// optional sign (any case); nothing for other text or a value outside the
/// range of a double.
ext::optional<double> ParseReal(char const *text, size_t size);

/// The shortest decimal text that reads back as the same double; "nan",
/// "+infinity" or "-infinity" for values that have no decimal form.
std::string FormatReal(double value);

/// The decimal text of an integer.
std::string FormatInteger(int64_t value);

}
}
}

#endif
