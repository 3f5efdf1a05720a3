#ifndef pbxproj_PBX_BaseGroup_h
#define pbxproj_PBX_BaseGroup_h

#include <pbxproj/PBX/GroupItem.h>

namespace plist { class Array; }

namespace pbxproj {
namespace PBX {

/// A group-tree item with children: groups, variant groups and version
/// groups. A group owns its children; each child points back to it.
///
/// A child that is a group still being read (the group itself or one of the
/// groups it lies in) is refused with a warning, so the parent links never
/// form a loop and `resolve` always ends.
class BaseGroup : public GroupItem {
public:
    typedef std::shared_ptr<BaseGroup> shared_ptr;

protected:
    GroupItem::vector _children;

private:
    bool _reading;

protected:
    BaseGroup(char const *isa, Type type);

public:
    /// The items the group lists, in file order.
    GroupItem::vector const &children() const { return _children; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;

private:
    bool parseChildren(Context &context, plist::Array const *children);
};

}
}

#endif
