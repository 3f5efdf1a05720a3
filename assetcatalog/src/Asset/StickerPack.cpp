/*
 * Reads a sticker pack: parse describes the grid size and the "stickers" list to ReadKind, and the
 * nested Sticker::parse fills one list record.
 */
#include <xcassets/Asset/StickerPack.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

StickerPack::StickerPack(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

StickerPack::~StickerPack()
{
}

bool StickerPack::Sticker::parse(plist::Dictionary const *dict)
{
    // Inside this method Sticker means the nested StickerPack::Sticker record, not the asset class
    // of the same name in the enclosing namespace.
    static KeyRules<Sticker> const rules = {
        TextKey("filename", &Sticker::filename),
    };
    return ReadRecord("StickerPackSticker", rules, dict, this);
}

bool StickerPack::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<StickerPack> const description = [] {
        KindDescription<StickerPack> d;
        d.reader = "StickerPack";
        d.needsContents = true;
        d.propertiesReader = "Properties";
        d.properties = {
            ParsedKey("grid-size", &StickerPack::_gridSize, StickerGridSizes::Parse),
        };
        d.listKey = "stickers";
        d.list = ListOf(&StickerPack::_stickers);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
