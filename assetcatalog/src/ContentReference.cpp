/*
 * Reads a reference to another asset from three keys, each coerced.
 */
#include <xcassets/ContentReference.h>

#include "KeyRules.h"

namespace xcassets {

bool ContentReference::parse(plist::Dictionary const *dict)
{
    // The final true turns on coercion, so a name given as the number 2024 is read as text.
    static KeyRules<ContentReference> const rules = {
        TextKey("type", &ContentReference::type, true),
        ParsedKey("name", &ContentReference::name, FullyQualifiedName::Parse, true),
        ParsedKey("matching-style", &ContentReference::matchingStyle, MatchingStyles::Parse, true),
    };
    return ReadRecord("ContentReference", rules, dict, this);
}

}
