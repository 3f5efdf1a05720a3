#ifndef dependency_DependencyInfoFormat_h
#define dependency_DependencyInfoFormat_h

#include <string>

namespace dependency {

/// The three forms in which a tool reports the files it read and wrote.
enum class DependencyInfoFormat {
    Binary = 0,
    Directory = 1,
    Makefile = 2,
};

/// Conversion between a form and its name ("binary", "directory", "makefile"),
/// the name used in prereqconv's "format:path" arguments.
class DependencyInfoFormats {
public:
    /// Sets `name` to the form's name and returns true; false for a value
    /// outside the enumeration, `name` then untouched.
    static bool Name(DependencyInfoFormat format, std::string *name);

    /// Sets `format` when `name` is exactly one of the three names (same
    /// case, no blanks) and returns true; false otherwise, `format` untouched.
    static bool Parse(std::string const &name, DependencyInfoFormat *format);
};

}

#endif
