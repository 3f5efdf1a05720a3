#ifndef xcassets_Diagnostics_h
#define xcassets_Diagnostics_h

#include <string>

namespace xcassets {

/// Writes "warning: " and the message as one line on standard error.
void PrintWarning(std::string const &message);
/// Writes "error: " and the message as one line on standard error.
void PrintError(std::string const &message);
/// Writes a text that already ends in its line end (a key reader's report).
void PrintReport(std::string const &text);
/// `format` with its "%s" replaced by `text`.
std::string FormatText(char const *format, std::string const &text);

}

#endif
