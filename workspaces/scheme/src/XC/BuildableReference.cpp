/*
 * Reads a reference to a buildable and turns its container into a path. parse() splits the
 * container text into a type and a location, and resolve() later picks the base folder by that
 * type.
 */
#include <xcscheme/XC/BuildableReference.h>

#include <xcscheme/SchemeGroup.h>

#include "Attributes.h"

#include <cstdio>

namespace xcscheme {
namespace XC {

BuildableReference::BuildableReference() = default;

bool BuildableReference::parse(plist::Dictionary const *dict)
{
    detail::ReadText(dict, "BlueprintIdentifier", &_blueprintIdentifier);
    detail::ReadText(dict, "BlueprintName", &_blueprintName);
    detail::ReadText(dict, "BuildableIdentifier", &_buildableIdentifier);
    detail::ReadText(dict, "BuildableName", &_buildableName);

    std::string container;
    bool const present = dict->value("ReferencedContainer") != nullptr;
    detail::ReadText(dict, "ReferencedContainer", &container);
    if (present) {
        // Only the first colon splits: "container:Sub/App.xcodeproj" gives the type "container"
        // and the location "Sub/App.xcodeproj", while later colons stay in the location. Without a
        // colon both fields get the whole text.
        std::string::size_type colon = container.find(':');
        if (colon != std::string::npos) {
            _referencedContainerType = container.substr(0, colon);
            _referencedContainer = container.substr(colon + 1);
        } else {
            _referencedContainerType = container;
            _referencedContainer = container;
        }
    }
    return true;
}

std::string BuildableReference::resolve(std::shared_ptr<SchemeGroup> const &schemeGroup) const
{
    // An empty location adds no slash, so a plain "container:" resolves to the container directory
    // itself.
    std::string const suffix = _referencedContainer.empty() ? std::string() : "/" + _referencedContainer;

    if (_referencedContainerType == "container") {
        return (schemeGroup != nullptr ? schemeGroup->containerDirectory() : std::string()) + suffix;
    } else if (_referencedContainerType == "absolute" || _referencedContainerType == "developer") {
        return suffix;
    }

    // An unknown type is reported but still yields a path; an absent container ends here too, with
    // an empty result.
    fprintf(stderr, "error: unknown container type %s\n", _referencedContainerType.c_str());
    return suffix;
}

}
}
