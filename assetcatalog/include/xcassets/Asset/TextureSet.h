#ifndef xcassets_Asset_TextureSet_h
#define xcassets_Asset_TextureSet_h

#include <xcassets/Asset/Asset.h>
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

/// A GPU texture given as files for combinations of device attributes (".textureset").
class TextureSet : public Asset {
public:
    /// One texture file and the attributes it is for.
    class Texture {
    public:
        ext::optional<Slot::ColorSpace> colorSpace;
        ext::optional<std::string> filename;
        ext::optional<Slot::GraphicsFeatureSet> graphicsFeatureSet;
        ext::optional<Slot::Idiom> idiom;
        ext::optional<Slot::MemoryRequirement> memory;
        ext::optional<TexturePixelFormat> pixelFormat;
        ext::optional<Slot::Scale> scale;

    public:
        /// Fills the fields from one list element; key errors, unread keys
        /// and rejected words are reported on standard error. Always true.
        bool parse(plist::Dictionary const *dict);
    };

private:
    ext::optional<TextureInterpretation> _interpretation;
    ext::optional<TextureOrigin> _origin;
    ext::optional<std::vector<std::string>> _onDemandResourceTags;
    ext::optional<std::vector<Texture>> _textures;

public:
    TextureSet(FullyQualifiedName name, std::string path);
    ~TextureSet() override;

public:
    ext::optional<TextureInterpretation> const &interpretation() const { return _interpretation; }
    ext::optional<TextureOrigin> const &origin() const { return _origin; }
    ext::optional<std::vector<std::string>> const &onDemandResourceTags() const { return _onDemandResourceTags; }
    ext::optional<std::vector<Texture>> const &textures() const { return _textures; }

public:
    AssetType type() const override { return AssetType::TextureSet; }
    bool parse(plist::Dictionary const *dict, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
