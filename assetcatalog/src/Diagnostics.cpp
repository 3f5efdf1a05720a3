/*
 * Sends warnings, errors and ready-made reports to standard error, and fills a one-slot message
 * format.
 */
#include "Diagnostics.h"

#include <cstdio>

namespace xcassets {

void PrintWarning(std::string const &message)
{
    std::string line = "warning: " + message + "\n";
    std::fputs(line.c_str(), stderr);
}

void PrintError(std::string const &message)
{
    std::string line = "error: " + message + "\n";
    std::fputs(line.c_str(), stderr);
}

void PrintReport(std::string const &text)
{
    std::fputs(text.c_str(), stderr);
}

std::string FormatText(char const *format, std::string const &text)
{
    std::string result = format;
    // Just the first "%s" is replaced, and the inserted text is not searched again. A format
    // without one is returned unchanged.
    std::string::size_type position = result.find("%s");
    if (position != std::string::npos) {
        result.replace(position, 2, text);
    }
    return result;
}

}
