#ifndef xcworkspace_XC_Group_h
#define xcworkspace_XC_Group_h

#include <xcworkspace/XC/GroupItem.h>

#include <memory>
#include <string>
#include <vector>

namespace xcworkspace {
namespace XC {

/// A named group of workspace items.
class Group : public GroupItem {
private:
    std::string _name;
    std::vector<std::shared_ptr<GroupItem>> _items;

public:
    Group();
    ~Group() override;

public:
    /// Reads the group and, recursively, its children. False only when a
    /// child's parse fails.
    bool parse(plist::Dictionary const *dict) override;

public:
    /// The "name" attribute; empty when absent.
    std::string const &name() const { return _name; }
    /// Every file reference child in document order, then every group child.
    std::vector<std::shared_ptr<GroupItem>> const &items() const { return _items; }

private:
    friend class Workspace;
    std::vector<std::shared_ptr<GroupItem>> takeItems();
};

}
}

#endif
