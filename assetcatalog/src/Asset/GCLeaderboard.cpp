/*
 * Reads a leaderboard, an asset described to ReadKind by one content reference property and no
 * list.
 */
#include <xcassets/Asset/GCLeaderboard.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

GCLeaderboard::GCLeaderboard(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

GCLeaderboard::~GCLeaderboard()
{
}

bool GCLeaderboard::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    // The lambda runs once, on the first call, and C++ makes that initialisation safe across
    // threads; afterwards the description is const and shared.
    static KindDescription<GCLeaderboard> const description = [] {
        KindDescription<GCLeaderboard> d;
        d.reader = "GCLeaderboard";
        d.propertiesReader = "Properties";
        d.properties = {
            RecordKey("content-reference", &GCLeaderboard::_contentReference),
        };
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
