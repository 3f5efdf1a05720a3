#ifndef acdriver_Compile_Output_h
#define acdriver_Compile_Output_h

#include <acdriver/NonStandard.h>
#include <car/Writer.h>
#include <ext/optional.h>
#include <plist/Dictionary.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace xcassets { namespace Asset { class Asset; } }

namespace acdriver {
namespace Compile {

/// The state of one compile run, handed to every asset compiler: where and
/// how to write, what was produced, and the facet identifiers given out.
class Output {
public:
    enum class Format : uint32_t {
        /// A compiled catalogue file.
        Compiled = 0,
        /// Loose files only; no compiled catalogue is created.
        Folder = 1,
    };

private:
    std::string _root;
    Format _format;
    ext::optional<std::string> _appIcon;
    ext::optional<std::string> _launchImage;
    std::unordered_set<NonStandard::ImageType, NonStandard::ImageTypeHash> _allowedImageTypes;
    ext::optional<car::Writer> _writer;
    std::vector<std::pair<std::string, std::string>> _copies;
    std::unique_ptr<plist::Dictionary> _additionalInfo;
    std::vector<std::string> _inputs;
    std::vector<std::string> _outputs;
    std::map<std::string, uint16_t> _facetIdentifiers;
    uint16_t _lastFacetIdentifier;

public:
    Output(std::string const &root, Format format, ext::optional<std::string> const &appIcon, ext::optional<std::string> const &launchImage, std::unordered_set<NonStandard::ImageType, NonStandard::ImageTypeHash> const &allowedImageTypes);

public:
    std::string const &root() const { return _root; }
    Format format() const { return _format; }
    ext::optional<std::string> const &appIcon() const { return _appIcon; }
    ext::optional<std::string> const &launchImage() const { return _launchImage; }
    std::unordered_set<NonStandard::ImageType, NonStandard::ImageTypeHash> const &allowedImageTypes() const { return _allowedImageTypes; }

    ext::optional<car::Writer> &writer() { return _writer; }
    ext::optional<car::Writer> const &writer() const { return _writer; }
    /// (source, destination) pairs, in the order planned.
    std::vector<std::pair<std::string, std::string>> &copies() { return _copies; }
    std::vector<std::pair<std::string, std::string>> const &copies() const { return _copies; }
    /// The partial Info.plist.
    plist::Dictionary *additionalInfo() { return _additionalInfo.get(); }
    plist::Dictionary const *additionalInfo() const { return _additionalInfo.get(); }
    std::vector<std::string> &inputs() { return _inputs; }
    std::vector<std::string> const &inputs() const { return _inputs; }
    std::vector<std::string> &outputs() { return _outputs; }
    std::vector<std::string> const &outputs() const { return _outputs; }

public:
    /// The facet identifier of `name` in this run: the one given before, or
    /// the next free one (the first is 1), with `created` telling which.
    /// Unset when all 65535 identifiers are taken.
    ext::optional<uint16_t> facetIdentifier(std::string const &name, bool *created);

public:
    /// The text by which a document entry names an asset: its path.
    static std::string AssetReference(xcassets::Asset::Asset const *asset);
};

}
}

#endif
