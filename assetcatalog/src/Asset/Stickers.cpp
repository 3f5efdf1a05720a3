/*
 * Gives the sticker catalog its loader, and a parse whose description sets a reader name and no
 * keys of its own.
 */
#include <xcassets/Asset/Stickers.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

Stickers::Stickers(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

Stickers::~Stickers()
{
}

bool Stickers::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<Stickers> const description = [] {
        KindDescription<Stickers> d;
        d.reader = "Stickers";
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

std::unique_ptr<Stickers> Stickers::Load(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::unique_ptr<Asset> asset = Asset::Load(filesystem, path, {}, std::string("xcstickers"));
    // The cast is not checked at run time and depends on Asset::Load making a Stickers object for
    // "xcstickers". A null result passes through as null.
    return std::unique_ptr<Stickers>(static_cast<Stickers *>(asset.release()));
}

}
}
