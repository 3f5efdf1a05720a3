/*
 * Joins an asset's groups and name into a slash-separated path and splits such a path again.
 */
#include <xcassets/FullyQualifiedName.h>

namespace xcassets {

FullyQualifiedName::FullyQualifiedName(std::vector<std::string> groups, std::string name) :
    groups(std::move(groups)),
    name(std::move(name))
{
}

std::string FullyQualifiedName::string() const
{
    std::string result;
    for (std::string const &group : groups) {
        result += group;
        result += "/";
    }
    return result + name;
}

FullyQualifiedName FullyQualifiedName::Parse(std::string const &text)
{
    std::vector<std::string> groups;
    std::string::size_type start = 0;
    std::string::size_type slash;
    while ((slash = text.find('/', start)) != std::string::npos) {
        // Empty groups are dropped: "a//b/c" gives groups "a" and "b" and name "c", which string()
        // writes as "a/b/c". A trailing slash leaves the name empty.
        if (slash > start) {
            groups.push_back(text.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return FullyQualifiedName(std::move(groups), text.substr(start));
}

}
