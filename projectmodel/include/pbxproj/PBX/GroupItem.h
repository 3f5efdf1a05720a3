#ifndef pbxproj_PBX_GroupItem_h
#define pbxproj_PBX_GroupItem_h

#include <pbxproj/PBX/Object.h>
#include <pbxproj/Rare.h>
#include <pbxproj/SharedText.h>
#include <pbxsetting/Value.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pbxproj {
namespace PBX {

class BaseGroup;

/// An item of a project's group tree: a group, variant group, version
/// group, file reference or reference proxy. Each says where it lies through
/// a source tree and a path.
class GroupItem : public Object {
public:
    typedef std::shared_ptr<GroupItem> shared_ptr;
    typedef std::vector<shared_ptr> vector;

    /// The kinds of item. The order matters: from `VersionGroup` on, an item
    /// without a path is located by its name.
    enum class Type : int32_t {
        Group = 0,
        VariantGroup = 1,
        VersionGroup = 2,
        FileReference = 3,
        ReferenceProxy = 4,
    };

protected:
    Type _type;
    BaseGroup *_parent;
    Rare<std::string> _name;
    std::string _path;
    SharedText _sourceTree;

protected:
    GroupItem(char const *isa, Type type);

public:
    Type type() const { return _type; }
    /// The group whose children list holds this item (the one read last when
    /// several do); null when no group lists it. Not owning.
    BaseGroup const *parent() const { return _parent; }
    std::string const &name() const { return _name.get(); }
    std::string const &path() const { return _path; }
    std::string const &sourceTree() const { return _sourceTree.get(); }

public:
    /// Where the item lies, as an unexpanded setting value such as
    /// "$(SOURCE_ROOT)/App/main.m": the path (or, from `VersionGroup` on,
    /// the name when there is no path) with a "/" in front, after the
    /// parent's location ("<group>"), after `SOURCE_ROOT` ("<group>" without
    /// a parent), alone (empty or "<absolute>"), or after a reference to the
    /// setting the source tree names. Never fails; nothing is expanded.
    pbxsetting::Value resolve() const;

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;

private:
    friend class BaseGroup;
    void setParent(BaseGroup *parent) { _parent = parent; }
};

}
}

#endif
