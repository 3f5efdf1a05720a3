/*
 * Adds the indent and tab widths of a plain group to what BaseGroup reads; the children are
 * already loaded when these keys are looked at.
 */
#include <pbxproj/PBX/Group.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

Group::Group() :
    BaseGroup(ISA::PBXGroup, Type::Group),
    _indentWidth(0),
    _tabWidth(0)
{
}

char const *Group::IsaName()
{
    return ISA::PBXGroup;
}

bool Group::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!BaseGroup::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("Group", dictionary, seen);
    // GroupItem::parse has passed over both keys as editor settings, but a group does keep them,
    // so they are read again here. A width of 0 stands when the key is missing.
    std::unique_ptr<plist::Integer> indentWidth = unpack.coerce<plist::Integer>("indentWidth");
    std::unique_ptr<plist::Integer> tabWidth = unpack.coerce<plist::Integer>("tabWidth");
    Read::Complete(context, &unpack, check);

    if (indentWidth != nullptr) {
        _indentWidth = Read::Low32(indentWidth->value());
    }
    if (tabWidth != nullptr) {
        _tabWidth = Read::Low32(tabWidth->value());
    }
    return true;
}

}
}
