/*
 * Reads a sticker icon set and holds the platform words it uses. The set's parse describes an
 * "images" list to ReadKind, and Image::parse fills one record, turning its "platform" word into a
 * value through Platforms::Parse. That method and Platforms::String share one word table.
 */
#include <xcassets/Asset/StickersIconSet.h>

#include "../KindReader.h"
#include "../WordTable.h"

namespace xcassets {
namespace Asset {

namespace {

WordTable const &PlatformTable()
{
    // As a function-local static, the table is built on first use, so callers do not depend on the
    // order in which static objects of different files are set up.
    static WordTable const table({ "ios", "macos", "tvos", "watchos" }, "unknown platform %s");
    return table;
}

}

ext::optional<StickersIconSet::Platform> StickersIconSet::Platforms::Parse(std::string const &word)
{
    return PlatformTable().parseAs<Platform>(word);
}

std::string StickersIconSet::Platforms::String(Platform value)
{
    // Writing uses the same table as Parse, so the words for both directions are changed in one
    // place.
    return PlatformTable().stringOf(value);
}

StickersIconSet::StickersIconSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

StickersIconSet::~StickersIconSet()
{
}

bool StickersIconSet::Image::parse(plist::Dictionary const *dict)
{
    static KeyRules<Image> const rules = {
        TextKey("filename", &Image::filename),
        ParsedKey("idiom", &Image::idiom, Slot::Idioms::Parse),
        ParsedKey("size", &Image::size, Slot::ImageSize::Parse),
        ParsedKey("scale", &Image::scale, Slot::Scale::Parse),
        ParsedKey("platform", &Image::platform, Platforms::Parse),
    };
    return ReadRecord("StickersIconSetImage", rules, dict, this);
}

bool StickersIconSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<StickersIconSet> const description = [] {
        KindDescription<StickersIconSet> d;
        d.reader = "StickersIconSet";
        d.warnsOnChildren = true;
        d.needsContents = true;
        d.listKey = "images";
        d.list = ListOf(&StickersIconSet::_images);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
