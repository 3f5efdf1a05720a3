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
    /// Ninja's depfile reader reads back exactly the text where it can
    /// (`MakefileUnreadable`): spaces, "#" and ":" after backslashes get a
    /// backslash, "$" is doubled unless a backslash stands before it, and
    /// backslashes that precede a space are doubled (that reader drops only
    /// the one backslash right before a "#" or ":", so those before it stay
    /// as they are). An odd run of backslashes at the end gets one more so
    /// the path cannot swallow the blank after it.
    static std::string Makefile(std::string const &value);
    /// Where Ninja's depfile reader cannot read back the text however it is
    /// written, a path followed by a blank or a line feed: the offset of the
    /// first byte it ends the path at or takes otherwise (a quote, "*", ";"
    /// or a control byte with no backslash before it, a line feed, a
    /// carriage return, an odd run of backslashes or a ":" at the end);
    /// std::string::npos when `Makefile` gives a spelling it reads back as
    /// the text.
    static size_t MakefileUnreadable(std::string const &value);
    /// The text for a one-line message: tab, line feed and carriage return
    /// as \t, \n and \r, other control bytes as \xNN.
    static std::string Printable(std::string const &value);
};

}

#endif
