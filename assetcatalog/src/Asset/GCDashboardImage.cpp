/*
 * Reads a dashboard image, whose description has a single property, a content reference, and no
 * list.
 */
#include <xcassets/Asset/GCDashboardImage.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

GCDashboardImage::GCDashboardImage(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

GCDashboardImage::~GCDashboardImage()
{
}

bool GCDashboardImage::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<GCDashboardImage> const description = [] {
        KindDescription<GCDashboardImage> d;
        d.reader = "GCDashboardImage";
        d.propertiesReader = "Properties";
        // RecordKey parses into a new value and moves it into _contentReference only on success,
        // so a failed parse leaves the field as it was.
        d.properties = {
            RecordKey("content-reference", &GCDashboardImage::_contentReference),
        };
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
