#include <xcworkspace/XC/GroupItem.h>

#include <xcworkspace/XC/Group.h>
#include <xcworkspace/XC/Workspace.h>

#include "AttributeText.h"

#include <plist/Dictionary.h>

#include <cstdio>

namespace xcworkspace {
namespace XC {

namespace {

/*
 * A joined location with doubled separators, "." steps and a trailing
 * separator folded away: "absolute:/opt/x" joins to "//opt/x", which POSIX
 * lets a system read as another path, and which would not compare equal to
 * the same project reached another way. ".." steps stay: a step back through
 * a linked folder leads elsewhere than the text before it suggests.
 */
std::string CleanPath(std::string const &path)
{
    std::string result;
    result.reserve(path.size());
    std::string::size_type start = 0;
    while (start <= path.size()) {
        std::string::size_type end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string::size_type length = end - start;
        bool const skip = length == 0 || (length == 1 && path[start] == '.');
        if (!skip) {
            if (!result.empty() || path[0] == '/') {
                result += '/';
            }
            result.append(path, start, length);
        }
        start = end + 1;
    }
    if (result.empty() && !path.empty() && path[0] == '/') {
        result = "/";
    }
    return result;
}

}

GroupItem::GroupItem(Type type) : _parent(nullptr), _type(type)
{
}

GroupItem::~GroupItem() = default;

bool GroupItem::parse(plist::Dictionary const *dict)
{
    ext::optional<std::string> location = detail::AttributeText(dict, "location");
    if (location) {
        std::string::size_type colon = location->find(':');
        if (colon != std::string::npos) {
            _locationType = location->substr(0, colon);
            _location = location->substr(colon + 1);
        }
    }
    return true;
}

std::string GroupItem::resolve(std::shared_ptr<Workspace> const &workspace) const
{
    std::string const suffix = _location.empty() ? std::string() : "/" + _location;
    std::string const container = workspace != nullptr ? workspace->containerDirectory() : std::string();

    if (_locationType == "self") {
        return CleanPath(container + "/.." + suffix);
    } else if (_locationType == "group") {
        if (_parent != nullptr) {
            return CleanPath(_parent->resolve(workspace) + suffix);
        }
        return CleanPath(container + suffix);
    } else if (_locationType == "container") {
        return CleanPath(container + suffix);
    } else if (_locationType == "absolute" || _locationType == "developer") {
        return CleanPath(suffix);
    }

    fprintf(stderr, "error: unknown container type %s\n", _locationType.c_str());
    return CleanPath(suffix);
}

}
}
