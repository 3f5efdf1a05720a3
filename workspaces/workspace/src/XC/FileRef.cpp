/*
 * Tags the item as a file reference; parsing and resolving are inherited from the base item
 * unchanged.
 */
#include <xcworkspace/XC/FileRef.h>

namespace xcworkspace {
namespace XC {

FileRef::FileRef() : GroupItem(GroupItem::Type::FileRef)
{
}

FileRef::~FileRef() = default;

}
}
