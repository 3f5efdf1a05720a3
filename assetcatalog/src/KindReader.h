#ifndef xcassets_KindReader_h
#define xcassets_KindReader_h

/*
 * The asset kinds differ in little but their keys: whether they accept
 * sub-folders, whether they need a Contents.json, the key reader names,
 * the keys under "properties", and the key and record type of their one
 * list. A kind is described by a `KindDescription` and read by `ReadKind`,
 * which runs the steps every kind shares.
 */

#include "Diagnostics.h"
#include "KeyRules.h"

#include <xcassets/Asset/Asset.h>

#include <plist/Keys/Unpack.h>
#include <plist/plist.h>

#include <ext/optional.h>

#include <functional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace xcassets {

template<typename Kind>
struct KindDescription {
    /// The key reader of the kind's own level ("TextureSet").
    std::string reader;
    /// Whether sub-folders print "unexpected child assets" (they stay children).
    bool warnsOnChildren = false;
    /// Whether a folder without a readable Contents.json fails to load.
    bool needsContents = false;
    /// The key reader of "properties"; none when the kind has no "properties".
    ext::optional<std::string> propertiesReader;
    /// Whether "properties" reports unread keys only when the kind's own
    /// level does (otherwise always).
    bool propertiesFollowCheck = false;
    KeyRules<Kind> properties;
    /// The key of the kind's list of records; empty when it has none.
    std::string listKey;
    std::function<void(plist::Array const *, Kind *)> list;
};

/// Rebuilds `field` from an array: one record, read by its own `parse`, for
/// each element that is a dictionary; other elements are skipped.
template<typename Kind, typename Element>
std::function<void(plist::Array const *, Kind *)> ListOf(ext::optional<std::vector<Element>> Kind::*field)
{
    return [field](plist::Array const *array, Kind *kind) {
        std::vector<Element> elements;
        for (auto const &value : *array) {
            if (auto dict = plist::CastTo<plist::Dictionary>(value.get())) {
                Element element;
                element.parse(dict);
                elements.push_back(std::move(element));
            }
        }
        kind->*field = std::move(elements);
    };
}

/// The steps every kind's `parse` shares. `kind` has loaded its children.
template<typename Kind>
bool ReadKind(Kind *kind, KindDescription<Kind> const &description, plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    if (description.warnsOnChildren && !kind->children().empty()) {
        PrintWarning("unexpected child assets");
    }
    if (!kind->::xcassets::Asset::Asset::parse(dict, seen, false)) {
        return false;
    }
    if (dict == nullptr) {
        return !description.needsContents;
    }

    plist::Keys::Unpack unpack(description.reader, dict, seen);
    plist::Dictionary const *properties = nullptr;
    if (description.propertiesReader) {
        properties = unpack.cast<plist::Dictionary>("properties");
    }
    plist::Array const *list = nullptr;
    if (description.list) {
        list = unpack.cast<plist::Array>(description.listKey);
    }
    ReportKeys(&unpack, check);

    if (properties != nullptr) {
        plist::Keys::Seen propertiesSeen;
        ReadKeys(*description.propertiesReader, description.properties, properties, &propertiesSeen, description.propertiesFollowCheck ? check : true, kind);
    }
    if (list != nullptr) {
        description.list(list, kind);
    }
    return true;
}

}

#endif
