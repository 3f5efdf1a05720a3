#include <graphics/PixelFormat.h>

#include <algorithm>

using graphics::PixelFormat;

/*
 * Conversion goes through one neutral form per pixel: up to three colour
 * components and a straight (not premultiplied) alpha. Reading undoes the
 * source's byte order, alpha placement and premultiplication; writing applies
 * the target's. Every step works on 8-bit values with rounding, so a
 * conversion to the same format returns the bytes unchanged.
 */

PixelFormat::
PixelFormat(Color color, Order order, Alpha alpha) :
    _color(color),
    _order(order),
    _alpha(alpha)
{
}

static size_t
ComponentCount(PixelFormat::Color color)
{
    return color == PixelFormat::Color::RGB ? 3 : 1;
}

static bool
AlphaFirst(PixelFormat::Alpha alpha)
{
    return alpha == PixelFormat::Alpha::First || alpha == PixelFormat::Alpha::IgnoredFirst || alpha == PixelFormat::Alpha::PremultipliedFirst;
}

static bool
AlphaPremultiplied(PixelFormat::Alpha alpha)
{
    return alpha == PixelFormat::Alpha::PremultipliedFirst || alpha == PixelFormat::Alpha::PremultipliedLast;
}

static bool
AlphaIgnored(PixelFormat::Alpha alpha)
{
    return alpha == PixelFormat::Alpha::IgnoredFirst || alpha == PixelFormat::Alpha::IgnoredLast;
}

size_t PixelFormat::
bytesPerPixel() const
{
    return ComponentCount(_color) + (_alpha == Alpha::None ? 0 : 1);
}

bool PixelFormat::
operator==(PixelFormat const &other) const
{
    return _color == other._color && _order == other._order && _alpha == other._alpha;
}

namespace {

/* Where each value of a pixel sits, byte order already applied. */
struct Layout {
    size_t size;
    size_t component[3];
    /* The alpha byte, or `size` when there is none. */
    size_t alpha;
    bool alphaIgnored;
    bool premultiplied;
};

}

static Layout
LayoutOf(PixelFormat const &format)
{
    Layout layout;
    layout.size = format.bytesPerPixel();
    size_t count = ComponentCount(format.color());
    PixelFormat::Alpha alpha = format.alpha();
    bool hasAlpha = alpha != PixelFormat::Alpha::None;
    size_t first = hasAlpha && AlphaFirst(alpha) ? 1 : 0;
    auto place = [&](size_t logical) {
        return format.order() == PixelFormat::Order::Reversed ? layout.size - 1 - logical : logical;
    };
    for (size_t i = 0; i < 3; ++i) {
        layout.component[i] = place(first + std::min(i, count - 1));
    }
    layout.alpha = hasAlpha ? place(first == 1 ? 0 : count) : layout.size;
    layout.alphaIgnored = !hasAlpha || AlphaIgnored(alpha);
    layout.premultiplied = AlphaPremultiplied(alpha);
    return layout;
}

/*
 * The conversion loop, specialised on the colour models so the per-pixel
 * work has no loops or branches on the format.
 */
template<size_t FromCount, size_t ToCount>
static void
ConvertPixels(uint8_t const *in, uint8_t *out, size_t count, Layout const &from, Layout const &to)
{
    for (size_t p = 0; p < count; ++p, in += from.size, out += to.size) {
        unsigned c[3];
        for (size_t i = 0; i < FromCount; ++i) {
            c[i] = in[from.component[i]];
        }
        unsigned a = from.alphaIgnored ? 255u : in[from.alpha];
        if (from.premultiplied) {
            for (size_t i = 0; i < FromCount; ++i) {
                c[i] = a == 0 ? 0 : std::min((c[i] * 255u + a / 2) / a, 255u);
            }
        }

        if (FromCount == 1 && ToCount == 3) {
            c[1] = c[0];
            c[2] = c[0];
        } else if (FromCount == 3 && ToCount == 1) {
            c[0] = (299u * c[0] + 587u * c[1] + 114u * c[2] + 500u) / 1000u;
        }

        if (to.premultiplied) {
            for (size_t i = 0; i < ToCount; ++i) {
                c[i] = (c[i] * a + 127u) / 255u;
            }
        }
        for (size_t i = 0; i < ToCount; ++i) {
            out[to.component[i]] = static_cast<uint8_t>(c[i]);
        }
        if (to.alpha < to.size) {
            out[to.alpha] = static_cast<uint8_t>(to.alphaIgnored ? 255u : a);
        }
    }
}

std::vector<uint8_t> PixelFormat::
Convert(std::vector<uint8_t> const &pixels, PixelFormat const &from, PixelFormat const &to)
{
    size_t fromSize = from.bytesPerPixel();
    size_t count = pixels.size() / fromSize;
    if (from == to) {
        return std::vector<uint8_t>(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(count * fromSize));
    }

    Layout fromLayout = LayoutOf(from);
    Layout toLayout = LayoutOf(to);
    std::vector<uint8_t> result(count * toLayout.size);
    uint8_t const *in = pixels.data();
    uint8_t *out = result.data();
    bool fromRGB = from.color() == Color::RGB;
    bool toRGB = to.color() == Color::RGB;
    if (fromRGB && toRGB) {
        ConvertPixels<3, 3>(in, out, count, fromLayout, toLayout);
    } else if (fromRGB) {
        ConvertPixels<3, 1>(in, out, count, fromLayout, toLayout);
    } else if (toRGB) {
        ConvertPixels<1, 3>(in, out, count, fromLayout, toLayout);
    } else {
        ConvertPixels<1, 1>(in, out, count, fromLayout, toLayout);
    }
    return result;
}
