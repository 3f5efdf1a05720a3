/*
 * Reads a group, whose description has two optional properties and no list.
 */
#include <xcassets/Asset/Group.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

Group::Group(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

Group::~Group()
{
}

bool Group::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<Group> const description = [] {
        KindDescription<Group> d;
        d.reader = "Group";
        d.propertiesReader = "Properties";
        // Both fields are optionals, so a missing "provides-namespace" stays unset and can be told
        // apart from an explicit false.
        d.properties = {
            TagsKey("on-demand-resource-tags", &Group::_onDemandResourceTags),
            FlagKey("provides-namespace", &Group::_providesNamespace),
        };
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
