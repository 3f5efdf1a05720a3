#ifndef libutil_Escape_h
#define libutil_Escape_h

#include <string>

namespace libutil {

/// Quoting of one word for outside readers.
class Escape {
public:
    /// The text as one word of a POSIX shell command: unchanged when it holds
    /// only safe characters, otherwise in single quotes (a single quote
    /// inside becomes '\''). The empty text gives ''.
    static std::string Shell(std::string const &value);
    /// The text as one path of a makefile-style depfile, written so that
    /// Ninja's depfile reader reads back exactly the text: spaces and "#" get
    /// a backslash, "$" is doubled, and backslashes that precede a space are
    /// doubled (that reader drops only the one backslash right before a "#",
    /// so those before it stay as they are). An odd run of backslashes at the
    /// end gets one more so the path cannot swallow the blank after it.
    static std::string Makefile(std::string const &value);
};

}

#endif
