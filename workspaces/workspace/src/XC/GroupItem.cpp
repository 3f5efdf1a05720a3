#include <xcworkspace/XC/GroupItem.h>

#include <xcworkspace/XC/Group.h>
#include <xcworkspace/XC/Workspace.h>

#include "AttributeText.h"

#include <plist/Dictionary.h>

#include <cstdio>

namespace xcworkspace {
namespace XC {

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
        return container + "/.." + suffix;
    } else if (_locationType == "group") {
        if (_parent != nullptr) {
            return _parent->resolve(workspace) + suffix;
        }
        return container + suffix;
    } else if (_locationType == "container") {
        return container + suffix;
    } else if (_locationType == "absolute" || _locationType == "developer") {
        return suffix;
    }

    fprintf(stderr, "error: unknown container type %s\n", _locationType.c_str());
    return suffix;
}

}
}
