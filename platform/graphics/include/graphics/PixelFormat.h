#ifndef graphics_PixelFormat_h
#define graphics_PixelFormat_h

#include <cstddef>
#include <cstdint>
#include <vector>

namespace graphics {

/// How the bytes of one 8-bit pixel are laid out: a colour model, a byte
/// order and an alpha placement. The three values are stored as plain 32-bit
/// numbers so callers can name a format without the enumerations.
///
/// - color: 0 grayscale (one component), 1 RGB (three components).
/// - order: 0 the components as named (RGB, gray), alpha placed as `alpha`
///   says; 1 the bytes of each pixel reversed (so RGB with alpha first, ARGB,
///   is stored BGRA).
/// - alpha: 0 none, 1 first, 2 last, 3 an ignored byte first, 4 an ignored
///   byte last, 5 premultiplied first, 6 premultiplied last.
class PixelFormat {
public:
    enum class Color : uint32_t {
        Grayscale = 0,
        RGB = 1,
    };
    enum class Order : uint32_t {
        Forward = 0,
        Reversed = 1,
    };
    enum class Alpha : uint32_t {
        None = 0,
        First = 1,
        Last = 2,
        IgnoredFirst = 3,
        IgnoredLast = 4,
        PremultipliedFirst = 5,
        PremultipliedLast = 6,
    };

private:
    Color _color;
    Order _order;
    Alpha _alpha;

public:
    PixelFormat(Color color, Order order, Alpha alpha);

public:
    Color color() const { return _color; }
    Order order() const { return _order; }
    Alpha alpha() const { return _alpha; }

public:
    /// Bytes per pixel: the colour components plus one for any alpha byte.
    size_t bytesPerPixel() const;

    bool operator==(PixelFormat const &other) const;
    bool operator!=(PixelFormat const &other) const { return !(*this == other); }

public:
    /// The pixels converted from one format to another. A trailing partial
    /// pixel is dropped. Between colour models, gray is repeated into RGB and
    /// RGB becomes gray by its luma; alpha missing from the source is opaque.
    static std::vector<uint8_t> Convert(std::vector<uint8_t> const &pixels, PixelFormat const &from, PixelFormat const &to);
};

}

#endif
