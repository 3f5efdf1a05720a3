#ifndef xcworkspace_XC_GroupItem_h
#define xcworkspace_XC_GroupItem_h

#include <memory>
#include <string>

namespace plist {
class Dictionary;
}

namespace xcworkspace {
namespace XC {

class Group;
class Workspace;

/// One entry of a workspace's group tree: a group or a file reference.
/// Planning code tells the two kinds apart by `type()`.
class GroupItem {
public:
    /// The numbering is fixed.
    enum class Type {
        Group = 0,
        FileRef = 1,
    };

private:
    Group const *_parent;
    Type _type;
    std::string _locationType;
    std::string _location;

protected:
    explicit GroupItem(Type type);

public:
    virtual ~GroupItem();
    /* Children point back at their group, so items are never copied. */
    GroupItem(GroupItem const &) = delete;
    GroupItem &operator=(GroupItem const &) = delete;

public:
    /// Reads the "location" attribute; always true.
    virtual bool parse(plist::Dictionary const *dict);

public:
    /// The group that lists this item; null for a top-level item. Valid
    /// while the workspace is alive.
    Group const *parent() const { return _parent; }
    Type type() const { return _type; }
    /// The part of "location" before its first ':'; empty without a ':'.
    std::string const &locationType() const { return _locationType; }
    /// The part of "location" after its first ':'; empty without a ':'.
    std::string const &location() const { return _location; }

public:
    /// The item's path, joined from the location and the workspace's
    /// folders, with doubled separators, "." steps and a trailing separator
    /// folded away (".." steps are kept; nothing is checked on disk). An
    /// unknown location type prints an error line and gives the location
    /// alone.
    std::string resolve(std::shared_ptr<Workspace> const &workspace) const;

private:
    friend class Group;
    friend class Workspace;
    void setParent(Group const *parent) { _parent = parent; }
};

}
}

#endif
