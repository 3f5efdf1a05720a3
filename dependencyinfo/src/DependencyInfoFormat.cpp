/*
 * Maps the report forms to their names and back with two hand-kept lists, so a new form must be
 * added to both methods.
 */
#include <dependency/DependencyInfoFormat.h>

using dependency::DependencyInfoFormat;
using dependency::DependencyInfoFormats;

bool DependencyInfoFormats::
Name(DependencyInfoFormat format, std::string *name)
{
    switch (format) {
        case DependencyInfoFormat::Binary:
            *name = "binary";
            return true;
        case DependencyInfoFormat::Directory:
            *name = "directory";
            return true;
        case DependencyInfoFormat::Makefile:
            *name = "makefile";
            return true;
    }
    // Reached only by a value cast from outside the enumeration, as each enumerator returns above.
    return false;
}

bool DependencyInfoFormats::
Parse(std::string const &name, DependencyInfoFormat *format)
{
    if (name == "binary") {
        *format = DependencyInfoFormat::Binary;
    } else if (name == "directory") {
        *format = DependencyInfoFormat::Directory;
    } else if (name == "makefile") {
        *format = DependencyInfoFormat::Makefile;
    } else {
        // "Binary" or "binary " ends here, since the comparisons are exact.
        return false;
    }
    return true;
}
