/*
 * Reads one layer asset of an image stack, whose description marks the contents as needed and has
 * a content reference as its one property. It has no list key.
 */
#include <xcassets/Asset/ImageStackLayer.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

ImageStackLayer::ImageStackLayer(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

ImageStackLayer::~ImageStackLayer()
{
}

bool ImageStackLayer::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<ImageStackLayer> const description = [] {
        KindDescription<ImageStackLayer> d;
        d.reader = "ImageStackLayer";
        d.needsContents = true;
        d.propertiesReader = "Properties";
        d.properties = {
            RecordKey("content-reference", &ImageStackLayer::_contentReference),
        };
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
