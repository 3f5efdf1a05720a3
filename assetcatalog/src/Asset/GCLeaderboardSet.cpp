/*
 * Reads a leaderboard set, described to ReadKind by a content reference and an identifier, with no
 * list of members in the description.
 */
#include <xcassets/Asset/GCLeaderboardSet.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

GCLeaderboardSet::GCLeaderboardSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

GCLeaderboardSet::~GCLeaderboardSet()
{
}

bool GCLeaderboardSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<GCLeaderboardSet> const description = [] {
        KindDescription<GCLeaderboardSet> d;
        d.reader = "GCLeaderboardSet";
        d.propertiesReader = "Properties";
        // TextKey is used here without its coerce argument, so the identifier must be a string; a
        // number is not turned into text.
        d.properties = {
            RecordKey("content-reference", &GCLeaderboardSet::_contentReference),
            TextKey("identifier", &GCLeaderboardSet::_identifier),
        };
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
