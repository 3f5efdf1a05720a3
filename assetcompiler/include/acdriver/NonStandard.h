#ifndef acdriver_NonStandard_h
#define acdriver_NonStandard_h

#include <ext/optional.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace acdriver {

class Result;

namespace NonStandard {

/// Image file types that image sets may use beyond PNG and JPEG when
/// non-standard behaviour is allowed.
enum class ImageType : uint32_t {
    WebP = 0,
};

struct ImageTypeHash {
    size_t operator()(ImageType type) const { return static_cast<size_t>(type); }
};

/// The type of a file extension, case ignored; unset for any other.
ext::optional<ImageType> ImageTypeFromFileExtension(std::string const &extension);

/// The compiled catalogue's rendition data format for the type.
uint32_t ImageTypeToDataFormat(ImageType type);

/// The options this compiler takes beyond the standard tool's.
class ActoolOptions {
private:
    ext::optional<bool> _allowNonStandardBehavior;
    std::unordered_set<ImageType, ImageTypeHash> _allowedImageTypes;

public:
    ActoolOptions();

public:
    ext::optional<bool> const &allowNonStandardBehavior() const { return _allowNonStandardBehavior; }
    std::unordered_set<ImageType, ImageTypeHash> const &allowedImageTypes() const { return _allowedImageTypes; }

public:
    /// Unset when the argument is not one of these options; otherwise
    /// success, or failure and a message.
    ext::optional<std::pair<bool, std::string>> parseArgument(std::vector<std::string> const &arguments, std::vector<std::string>::const_iterator *position);

    /// False, with an error added, when image types are allowed without
    /// allowing non-standard behaviour.
    bool isValid(Result *result) const;
};

}
}

#endif
