/*
 * Reads an image stack: parse describes the tags and the "layers" list to ReadKind, and
 * Layer::parse fills one layer record with its file name.
 */
#include <xcassets/Asset/ImageStack.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

ImageStack::ImageStack(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

ImageStack::~ImageStack()
{
}

bool ImageStack::Layer::parse(plist::Dictionary const *dict)
{
    // With a single rule, another key in a layer dictionary is reported as unread, but the layer
    // is still accepted because ReadRecord returns true whatever it finds.
    static KeyRules<Layer> const rules = {
        TextKey("filename", &Layer::filename),
    };
    return ReadRecord("ImageStackLayer", rules, dict, this);
}

bool ImageStack::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<ImageStack> const description = [] {
        KindDescription<ImageStack> d;
        d.reader = "ImageStack";
        d.needsContents = true;
        d.propertiesReader = "Properties";
        d.properties = {
            TagsKey("on-demand-resource-tags", &ImageStack::_onDemandResourceTags),
        };
        d.listKey = "layers";
        d.list = ListOf(&ImageStack::_layers);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
