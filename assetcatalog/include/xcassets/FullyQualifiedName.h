#ifndef xcassets_FullyQualifiedName_h
#define xcassets_FullyQualifiedName_h

#include <string>
#include <vector>

namespace xcassets {

/// An asset's name inside its catalogue: the namespace groups handed down by
/// the folders that provide a namespace, outermost first, and the name.
class FullyQualifiedName {
public:
    std::vector<std::string> groups;
    std::string name;

public:
    FullyQualifiedName(std::vector<std::string> groups, std::string name);

public:
    /// The groups and the name joined by "/": "Brand/Logo", or the name
    /// alone when there are no groups.
    std::string string() const;

public:
    /// Splits a slash-separated text. Empty pieces before the last "/" are
    /// dropped; the text after the last "/" (possibly empty) is the name.
    /// Never fails.
    static FullyQualifiedName Parse(std::string const &text);
};

}

#endif
