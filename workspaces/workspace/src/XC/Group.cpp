/*
 * Builds a group's subtree by recursion: each child element becomes a new item that parses itself,
 * and nested groups repeat the same steps. Children gather in a local list and join the group only
 * once all of them have parsed, which is also when their parent is set. The parent is a raw
 * pointer, so taking the items out of a group has to clear it.
 */
#include <xcworkspace/XC/Group.h>

#include <xcworkspace/XC/FileRef.h>

#include "AttributeText.h"

#include <plist/Array.h>
#include <plist/Dictionary.h>

namespace xcworkspace {
namespace XC {

namespace {

/// Parses every child element `key` of `dict` (one dictionary, or an array
/// of them) into a new `T`, appending it to `items`. False when a child's
/// parse fails.
template<typename T>
bool ParseChildren(plist::Dictionary const *dict, std::string const &key, std::vector<std::shared_ptr<GroupItem>> *items)
{
    auto parseChild = [&](plist::Dictionary const *childDict) {
        auto child = std::make_shared<T>();
        if (!child->parse(childDict)) {
            return false;
        }
        items->push_back(child);
        return true;
    };

    // An absent key or a value of another kind matches neither cast and counts as having no
    // children, which is a success.
    plist::Object const *value = dict->value(key);
    if (auto single = plist::CastTo<plist::Dictionary>(value)) {
        return parseChild(single);
    }
    if (auto array = plist::CastTo<plist::Array>(value)) {
        for (auto const &element : *array) {
            if (auto childDict = plist::CastTo<plist::Dictionary>(element.get())) {
                if (!parseChild(childDict)) {
                    return false;
                }
            }
        }
    }
    return true;
}

}

Group::Group() : GroupItem(GroupItem::Type::Group)
{
}

Group::~Group() = default;

bool Group::parse(plist::Dictionary const *dict)
{
    GroupItem::parse(dict);

    if (auto name = detail::AttributeText(dict, "name")) {
        _name = *name;
    }

    std::vector<std::shared_ptr<GroupItem>> items;
    if (!ParseChildren<FileRef>(dict, "FileRef", &items)) {
        return false;
    }
    if (!ParseChildren<Group>(dict, "Group", &items)) {
        return false;
    }
    for (auto const &item : items) {
        item->setParent(this);
    }
    _items.insert(_items.end(), items.begin(), items.end());
    return true;
}

std::vector<std::shared_ptr<GroupItem>> Group::takeItems()
{
    std::vector<std::shared_ptr<GroupItem>> items = std::move(_items);
    _items.clear();
    // The items may outlive this group, so they must not keep pointing at it. With a null parent,
    // a "group:" location resolves against the workspace's container folder.
    for (auto const &item : items) {
        item->setParent(nullptr);
    }
    return items;
}

}
}
