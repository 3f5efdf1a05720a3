/*
 * Reads a single sticker, which has no list: its file name is a property of the asset itself, next
 * to the accessibility label, and both are kept as plain text.
 */
#include <xcassets/Asset/Sticker.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

Sticker::Sticker(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

Sticker::~Sticker()
{
}

bool Sticker::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<Sticker> const description = [] {
        KindDescription<Sticker> d;
        d.reader = "Sticker";
        d.warnsOnChildren = true;
        d.needsContents = true;
        d.propertiesReader = "Properties";
        d.properties = {
            TextKey("accessibility-label", &Sticker::_accessibilityLabel),
            TextKey("filename", &Sticker::_filename),
        };
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
