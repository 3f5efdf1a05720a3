/*
 * Reads an image set at two levels. The set's parse describes the rendering intent, the tags and
 * the "images" list to ReadKind, while Image::parse fills one image record from its own table.
 * That table mixes plain text, parsed words, a flag and two nested records that have a parse of
 * their own.
 */
#include <xcassets/Asset/ImageSet.h>

#include "../KindReader.h"

namespace xcassets {
namespace Asset {

ImageSet::ImageSet(FullyQualifiedName name, std::string path) :
    Asset(std::move(name), std::move(path))
{
}

ImageSet::~ImageSet()
{
}

bool ImageSet::Image::parse(plist::Dictionary const *dict)
{
    // Nested records are parsed in the conversion step, after this image's keys have been
    // reported, so reports from "alignment-insets" and "resizing" follow the image's own. The two
    // size class keys share one parser but fill separate fields, and "subtype" and "screen-width"
    // go through different parsers.
    static KeyRules<Image> const rules = {
        ParsedKey("color-space", &Image::colorSpace, Slot::ColorSpaces::Parse),
        ParsedKey("compression-type", &Image::compressionType, Compressions::Parse),
        TextKey("filename", &Image::filename),
        ParsedKey("graphics-feature-set", &Image::graphicsFeatureSet, Slot::GraphicsFeatureSets::Parse),
        ParsedKey("idiom", &Image::idiom, Slot::Idioms::Parse),
        ParsedKey("memory", &Image::memory, Slot::MemoryRequirements::Parse),
        ParsedKey("scale", &Image::scale, Slot::Scale::Parse),
        ParsedKey("subtype", &Image::subtype, Slot::DeviceSubtypes::Parse),
        ParsedKey("screen-width", &Image::screenWidth, Slot::WatchSubtypes::ParseScreenWidth),
        ParsedKey("width-class", &Image::widthClass, Slot::SizeClasses::Parse),
        ParsedKey("height-class", &Image::heightClass, Slot::SizeClasses::Parse),
        FlagKey("unassigned", &Image::unassigned),
        RecordKey("alignment-insets", &Image::alignmentInsets),
        RecordKey("resizing", &Image::resizing),
    };
    return ReadRecord("ImageSetImage", rules, dict, this);
}

bool ImageSet::parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check)
{
    static KindDescription<ImageSet> const description = [] {
        KindDescription<ImageSet> d;
        d.reader = "ImageSet";
        d.warnsOnChildren = true;
        d.needsContents = true;
        d.propertiesReader = "Properties";
        d.properties = {
            ParsedKey("template-rendering-intent", &ImageSet::_templateRenderingIntent, TemplateRenderingIntents::Parse),
            TagsKey("on-demand-resource-tags", &ImageSet::_onDemandResourceTags),
        };
        d.listKey = "images";
        d.list = ListOf(&ImageSet::_images);
        return d;
    }();
    return ReadKind(this, description, dict, seen, check);
}

}
}
