#ifndef acdriver_Compile_StreamNumber_h
#define acdriver_Compile_StreamNumber_h

#include <locale>
#include <sstream>
#include <string>

namespace acdriver {
namespace Compile {

/// A double as a text stream writes it by default: up to six significant
/// digits, no trailing zeros or point (60, 83.5).
inline std::string
StreamNumber(double value)
{
    std::ostringstream stream;
    stream.imbue(std::locale::classic());
    stream << value;
    return stream.str();
}

}
}

#endif
