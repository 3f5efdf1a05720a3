/*
 * Reads the name, path and source tree shared by groups and files, and works out an item's
 * location from them. parse only stores the texts; the parent is set later by the group that lists
 * the item. resolve therefore gives the full path only once the tree is linked.
 */
#include <pbxproj/PBX/GroupItem.h>
#include <pbxproj/PBX/BaseGroup.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

GroupItem::GroupItem(char const *isa, Type type) :
    Object(isa),
    _type(type),
    _parent(nullptr)
{
}

bool GroupItem::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("GroupItem", dictionary, seen);
    plist::String const *name = unpack.cast<plist::String>("name");
    plist::String const *sourceTree = unpack.cast<plist::String>("sourceTree");
    plist::String const *path = unpack.cast<plist::String>("path");
    /* How Xcode's editor shows the files: nothing a build uses. */
    for (char const *key : { "indentWidth", "tabWidth", "usesTabs", "wrapsLines" }) {
        Read::Skip(&unpack, key);
    }
    Read::Complete(context, &unpack, check);

    if (name != nullptr) {
        _name.set(std::string(name->value()));
    }
    if (sourceTree != nullptr) {
        _sourceTree.set(sourceTree->value());
    }
    if (path != nullptr) {
        _path = path->value();
    }
    return true;
}

/* The parent links never form a loop (a group refuses a child group that
 * is still being read), so the walk up the tree ends. */
pbxsetting::Value GroupItem::resolve() const
{
    std::string const *text = &_path;
    // This relies on the order of Type: kinds before VersionGroup add nothing to the path when
    // they have none, while the others fall back on their name.
    if (_path.empty() && _type >= Type::VersionGroup) {
        text = &_name.get();
    }
    std::string tail = text->empty() ? std::string() : "/" + *text;

    if (sourceTree().empty() || sourceTree() == "<absolute>") {
        return pbxsetting::Value::String(tail);
    }
    if (sourceTree() == "<group>") {
        if (_parent != nullptr) {
            // A file "a.c" in a top group with path "src", both relative to "<group>", gives
            // SOURCE_ROOT, then "/src", then "/a.c".
            return _parent->resolve() + pbxsetting::Value::String(tail);
        }
        return pbxsetting::Value::Variable("SOURCE_ROOT") + pbxsetting::Value::String(tail);
    }
    // Any other source tree is taken as a setting's name: SDKROOT with path "usr/lib" gives that
    // variable followed by "/usr/lib".
    return pbxsetting::Value::Variable(sourceTree()) + pbxsetting::Value::String(tail);
}

}
}
