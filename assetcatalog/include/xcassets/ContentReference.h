#ifndef xcassets_ContentReference_h
#define xcassets_ContentReference_h

#include <xcassets/FullyQualifiedName.h>
#include <xcassets/WordTables.h>

#include <ext/optional.h>

#include <string>

namespace plist { class Dictionary; }

namespace xcassets {

/// A reference from one asset to another by name.
class ContentReference {
public:
    /// The referenced asset's kind word as written ("imageset"), not checked.
    ext::optional<std::string> type;
    ext::optional<MatchingStyle> matchingStyle;
    ext::optional<FullyQualifiedName> name;

public:
    /// Fills the fields from "type", "name" and "matching-style" (texts, or
    /// values that convert to text). Always true.
    bool parse(plist::Dictionary const *dict);
};

}

#endif
