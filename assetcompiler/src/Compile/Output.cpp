/*
 * Holds what the asset compilers share during one run: the target folder, the requested names, the
 * allowed image types, the growing info dictionary and the facet identifiers. One object has to
 * serve all catalogues of a run, or identifiers would repeat.
 */
#include <acdriver/Compile/Output.h>

#include <xcassets/Asset/Asset.h>

#include <limits>

using acdriver::Compile::Output;

Output::
Output(std::string const &root, Format format, ext::optional<std::string> const &appIcon, ext::optional<std::string> const &launchImage, std::unordered_set<NonStandard::ImageType, NonStandard::ImageTypeHash> const &allowedImageTypes) :
    _root(root),
    _format(format),
    _appIcon(appIcon),
    _launchImage(launchImage),
    _allowedImageTypes(allowedImageTypes),
    _additionalInfo(plist::Dictionary::New()),
    _lastFacetIdentifier(0)
{
}

ext::optional<uint16_t> Output::
facetIdentifier(std::string const &name, bool *created)
{
    auto it = _facetIdentifiers.find(name);
    if (it != _facetIdentifiers.end()) {
        *created = false;
        return it->second;
    }
    /* Identifiers are 16 bits wide: refuse rather than wrap around and share one. */
    if (_lastFacetIdentifier == std::numeric_limits<uint16_t>::max()) {
        *created = false;
        return ext::nullopt;
    }
    // Incremented before use, so the first name gets 1, and 0 is not handed out.
    _lastFacetIdentifier++;
    _facetIdentifiers.emplace(name, _lastFacetIdentifier);
    *created = true;
    return _lastFacetIdentifier;
}

// The path serves as the reference in messages.
std::string Output::
AssetReference(xcassets::Asset::Asset const *asset)
{
    return asset->path();
}
