#ifndef pbxsetting_Type_h
#define pbxsetting_Type_h

#include <cstdint>
#include <string>
#include <vector>

namespace pbxsetting {

/// Conversions between setting text and booleans, integers, reals and word
/// lists, so every reader and writer of settings agrees on one text form.
/// None of them fails.
class Type {
public:
    Type();
    ~Type();

public:
    /// True for "yes" or "true" in any letter case; false for all else.
    static bool ParseBoolean(std::string const &value);
    /// The integer read with automatic base ("0x" hexadecimal, a leading "0"
    /// octal); 0 for text without digits, clamped when out of range.
    static int64_t ParseInteger(std::string const &value);
    /// The words of a list: split at white space, quotes group, a backslash
    /// takes the next byte literally; empty words are dropped.
    static std::vector<std::string> ParseList(std::string const &value);

public:
    /// "YES" or "NO".
    static std::string FormatBoolean(bool value);
    static std::string FormatInteger(int64_t value);
    /// Six significant digits, like printf's "%g".
    static std::string FormatReal(double value);
    /// The words joined by single blanks, quotes, backslashes and white space
    /// escaped with a backslash.
    static std::string FormatList(std::vector<std::string> const &value);
};

}

#endif
