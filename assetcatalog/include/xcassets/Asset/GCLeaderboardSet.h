/*
 * Adds two independent optional attributes, an identifier string and a content reference, to the
 * common asset. Both start unset, and either can be present without the other, so readers have to
 * test each one.
 */
#ifndef xcassets_Asset_GCLeaderboardSet_h
#define xcassets_Asset_GCLeaderboardSet_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/ContentReference.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// A Game Center leaderboard set (".gcleaderboardset").
class GCLeaderboardSet : public Asset {
public:
private:
    ext::optional<std::string> _identifier;
    ext::optional<ContentReference> _contentReference;

public:
    GCLeaderboardSet(FullyQualifiedName name, std::string path);
    ~GCLeaderboardSet() override;

public:
    // The reference points into this asset, so it must not outlive the parent that owns the asset.
    ext::optional<std::string> const &identifier() const { return _identifier; }
    ext::optional<ContentReference> const &contentReference() const { return _contentReference; }

public:
    AssetType type() const override { return AssetType::GCLeaderboardSet; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
