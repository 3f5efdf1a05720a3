/*
 * Reads a launch image: parse describes just an "images" list to ReadKind, with no property keys,
 * and Image::parse fills one record with the file name and the traits that say where the image
 * applies.
 */
#include <xcassets/Asset/LaunchImage.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

LaunchImage::LaunchImage(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

LaunchImage::~LaunchImage()
{
}

bool LaunchImage::Image::parse(plist::Dictionary const *dict)
{
    // These keys are cast to strings, not coerced, so a "minimum-system-version" written as a bare
    // number such as 8.0 is not taken as text and its field stays unset.
    static KeyRules<Image> const rules = {
        TextKey("filename", &Image::filename),
        ParsedKey("idiom", &Image::idiom, Slot::Idioms::Parse),
        ParsedKey("orientation", &Image::orientation, Slot::Orientations::Parse),
        ParsedKey("scale", &Image::scale, Slot::Scale::Parse),
        ParsedKey("subtype", &Image::subtype, Slot::DeviceSubtypes::Parse),
        ParsedKey("minimum-system-version", &Image::minimumSystemVersion, Slot::SystemVersion::Parse),
        ParsedKey("extent", &Image::extent, Slot::LaunchImageExtents::Parse),
    };
    return ReadRecord("LaunchImageImage", rules, dict, this);
}

bool LaunchImage::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<LaunchImage> const description = [] {
        KindDescription<LaunchImage> d;
        d.reader = "LaunchImage";
        d.warnsOnChildren = true;
        d.needsContents = true;
        d.listKey = "images";
        d.list = ListOf(&LaunchImage::_images);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
