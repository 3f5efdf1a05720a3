#ifndef graphics_Format_PNG_h
#define graphics_Format_PNG_h

#include <graphics/Image.h>
#include <ext/optional.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace graphics {
namespace Format {

/// PNG files.
class PNG {
public:
    /// The most bytes a decoded image may take; larger images are refused
    /// before any pixel memory is allocated.
    static size_t const MaximumDecodedSize = size_t(1) << 28;

public:
    /// Decodes PNG file bytes into 8-bit pixels: colour images as RGBA
    /// (RGB, forward, alpha last), grayscale images as gray and alpha, alpha
    /// not premultiplied; images without alpha get an opaque one. 16-bit
    /// files are reduced to 8 bits, read as sRGB unless they carry their own
    /// gamma. On failure
    /// the image is empty and the text says why (the decoder's own message
    /// where it gave one).
    static std::pair<ext::optional<Image>, std::string> Read(std::vector<uint8_t> const &contents);
};

}
}

#endif
