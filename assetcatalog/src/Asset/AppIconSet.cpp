/*
 * Reads an app icon set's attributes by tying each JSON key to a member in tables built on the
 * first call and shared by every later one, so they hold member pointers and no instance's data.
 */
#include <xcassets/Asset/AppIconSet.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

AppIconSet::AppIconSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

AppIconSet::~AppIconSet()
{
}

bool AppIconSet::Image::parse(plist::Dictionary const *dict)
{
    // "subtype" takes the physical-size words: "38mm" gives WatchSubtype::Small, while the
    // screen-width word "<=145" gets a warning and no value.
    static KeyRules<Image> const rules = {
        TextKey("filename", &Image::filename),
        ParsedKey("idiom", &Image::idiom, Slot::Idioms::Parse),
        ParsedKey("size", &Image::size, Slot::ImageSize::Parse),
        ParsedKey("scale", &Image::scale, Slot::Scale::Parse),
        ParsedKey("role", &Image::role, Slot::WatchIconRoles::Parse),
        ParsedKey("subtype", &Image::subtype, Slot::WatchSubtypes::ParsePhysicalSize),
        FlagKey("unassigned", &Image::unassigned),
        ParsedKey("matching-style", &Image::matchingStyle, MatchingStyles::Parse),
    };
    return ReadRecord("AppIconSetImage", rules, dict, this);
}

// Asset::load calls this once the children are loaded, with a null dict when Contents.json is not
// readable; returning false makes the factory drop the asset and its children.
bool AppIconSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<AppIconSet> const description = [] {
        KindDescription<AppIconSet> d;
        d.reader = "AppIconSet";
        d.warnsOnChildren = true;
        d.needsContents = true;
        /* The properties' reader shares the kind's name and its check. */
        d.propertiesReader = "AppIconSet";
        d.propertiesFollowCheck = true;
        d.properties = {
            FlagKey("pre-rendered", &AppIconSet::_preRendered),
        };
        d.listKey = "images";
        d.list = ListOf(&AppIconSet::_images);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
