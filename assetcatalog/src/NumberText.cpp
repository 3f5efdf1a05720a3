#include "NumberText.h"

#include <cerrno>
#include <cstdlib>
#include <limits>
#include <locale>
#include <sstream>

namespace xcassets {

ext::optional<double> ReadWholeReal(std::string const &text)
{
    if (text.empty()) {
        return ext::nullopt;
    }
    char const *begin = text.c_str();
    char *end = nullptr;
    double value = std::strtod(begin, &end);
    /* An embedded NUL would end the read early; such a text is not a number. */
    if (end == begin || end != begin + text.size()) {
        return ext::nullopt;
    }
    return value;
}

ext::optional<int32_t> ReadWholeInteger(std::string const &text)
{
    if (text.empty()) {
        return ext::nullopt;
    }
    char const *begin = text.c_str();
    char *end = nullptr;
    errno = 0;
    long value = std::strtol(begin, &end, 0);
    if (end == begin || end != begin + text.size()) {
        return ext::nullopt;
    }
    /* Versions are 32-bit: a number that does not fit is refused rather than cut. */
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) {
        return ext::nullopt;
    }
    return static_cast<int32_t>(value);
}

std::string WriteReal(double value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

}
