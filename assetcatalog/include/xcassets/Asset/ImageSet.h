#ifndef xcassets_Asset_ImageSet_h
#define xcassets_Asset_ImageSet_h

#include <xcassets/Asset/Asset.h>
#include <xcassets/Resizing.h>
#include <xcassets/Slot/Scale.h>
#include <xcassets/Slot/WordTables.h>
#include <xcassets/WordTables.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace plist { class Dictionary; }

namespace xcassets {
namespace Asset {

/// One logical image given as image files for combinations of device attributes (".imageset").
class ImageSet : public Asset {
public:
    /// One image file of the set and the attributes it is for.
    class Image {
    public:
        ext::optional<std::string> filename;
        ext::optional<bool> unassigned;
        ext::optional<Slot::ColorSpace> colorSpace;
        ext::optional<Compression> compressionType;
        ext::optional<Slot::GraphicsFeatureSet> graphicsFeatureSet;
        ext::optional<Slot::Idiom> idiom;
        ext::optional<Slot::MemoryRequirement> memory;
        ext::optional<Slot::Scale> scale;
        ext::optional<Slot::DeviceSubtype> subtype;
        ext::optional<Slot::WatchSubtype> screenWidth;
        ext::optional<Slot::SizeClass> widthClass;
        ext::optional<Slot::SizeClass> heightClass;
        ext::optional<Insets> alignmentInsets;
        ext::optional<Resizing> resizing;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<std::vector<std::string>> _onDemandResourceTags;
    ext::optional<std::vector<Image>> _images;
    ext::optional<TemplateRenderingIntent> _templateRenderingIntent;

public:
    ImageSet(FullyQualifiedName name, std::string path);
    ~ImageSet() override;

public:
    ext::optional<std::vector<std::string>> const &onDemandResourceTags() const { return _onDemandResourceTags; }
    ext::optional<std::vector<Image>> const &images() const { return _images; }
    ext::optional<TemplateRenderingIntent> const &templateRenderingIntent() const { return _templateRenderingIntent; }

public:
    AssetType type() const override { return AssetType::ImageSet; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
