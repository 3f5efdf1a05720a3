/*
 * Gives the catalog asset its loader, and a parse whose description names a reader but adds no
 * property or list keys.
 */
#include <xcassets/Asset/Catalog.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

Catalog::Catalog(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

Catalog::~Catalog()
{
}

bool Catalog::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<Catalog> const description = [] {
        KindDescription<Catalog> d;
        d.reader = "Catalog";
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

std::unique_ptr<Catalog> Catalog::Load(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::unique_ptr<Asset> asset = Asset::Load(filesystem, path, {}, std::string("xcassets"));
    // Ownership passes through release to the new pointer, and a null asset stays null. The
    // static_cast checks nothing at run time, so it relies on Asset::Load having made a Catalog.
    return std::unique_ptr<Catalog>(static_cast<Catalog *>(asset.release()));
}

}
}
