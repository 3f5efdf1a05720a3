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

/* One pixel in neutral form. */
struct Neutral {
    uint8_t component[3];
    uint8_t alpha;
};

}

static void
ReadPixel(uint8_t const *bytes, PixelFormat const &format, size_t componentCount, size_t size, Neutral *pixel)
{
    uint8_t ordered[4];
    for (size_t i = 0; i < size; ++i) {
        ordered[i] = format.order() == PixelFormat::Order::Reversed ? bytes[size - 1 - i] : bytes[i];
    }

    PixelFormat::Alpha alpha = format.alpha();
    size_t first = (alpha != PixelFormat::Alpha::None && AlphaFirst(alpha)) ? 1 : 0;
    for (size_t i = 0; i < componentCount; ++i) {
        pixel->component[i] = ordered[first + i];
    }
    if (alpha == PixelFormat::Alpha::None || AlphaIgnored(alpha)) {
        pixel->alpha = 255;
    } else {
        pixel->alpha = first == 1 ? ordered[0] : ordered[componentCount];
    }

    if (AlphaPremultiplied(alpha)) {
        unsigned a = pixel->alpha;
        for (size_t i = 0; i < componentCount; ++i) {
            unsigned c = a == 0 ? 0 : (pixel->component[i] * 255u + a / 2) / a;
            pixel->component[i] = static_cast<uint8_t>(std::min(c, 255u));
        }
    }
}

static void
ChangeColor(Neutral *pixel, PixelFormat::Color from, PixelFormat::Color to)
{
    if (from == to) {
        return;
    }
    if (to == PixelFormat::Color::RGB) {
        pixel->component[1] = pixel->component[0];
        pixel->component[2] = pixel->component[0];
    } else {
        unsigned luma = (299u * pixel->component[0] + 587u * pixel->component[1] + 114u * pixel->component[2] + 500u) / 1000u;
        pixel->component[0] = static_cast<uint8_t>(luma);
    }
}

static void
WritePixel(Neutral const &pixel, PixelFormat const &format, size_t componentCount, size_t size, uint8_t *bytes)
{
    PixelFormat::Alpha alpha = format.alpha();
    uint8_t components[3];
    for (size_t i = 0; i < componentCount; ++i) {
        components[i] = AlphaPremultiplied(alpha) ? static_cast<uint8_t>((pixel.component[i] * unsigned(pixel.alpha) + 127u) / 255u) : pixel.component[i];
    }
    uint8_t alphaByte = AlphaIgnored(alpha) ? 255 : pixel.alpha;

    uint8_t ordered[4];
    size_t first = (alpha != PixelFormat::Alpha::None && AlphaFirst(alpha)) ? 1 : 0;
    for (size_t i = 0; i < componentCount; ++i) {
        ordered[first + i] = components[i];
    }
    if (alpha != PixelFormat::Alpha::None) {
        ordered[first == 1 ? 0 : componentCount] = alphaByte;
    }

    for (size_t i = 0; i < size; ++i) {
        bytes[i] = format.order() == PixelFormat::Order::Reversed ? ordered[size - 1 - i] : ordered[i];
    }
}

std::vector<uint8_t> PixelFormat::
Convert(std::vector<uint8_t> const &pixels, PixelFormat const &from, PixelFormat const &to)
{
    size_t fromSize = from.bytesPerPixel();
    size_t toSize = to.bytesPerPixel();
    size_t count = pixels.size() / fromSize;
    if (from == to) {
        return std::vector<uint8_t>(pixels.begin(), pixels.begin() + static_cast<std::ptrdiff_t>(count * fromSize));
    }

    size_t fromComponents = ComponentCount(from.color());
    size_t toComponents = ComponentCount(to.color());
    std::vector<uint8_t> result(count * toSize);
    uint8_t const *in = pixels.data();
    uint8_t *out = result.data();
    for (size_t i = 0; i < count; ++i, in += fromSize, out += toSize) {
        Neutral pixel = {{0, 0, 0}, 255};
        ReadPixel(in, from, fromComponents, fromSize, &pixel);
        ChangeColor(&pixel, from.color(), to.color());
        WritePixel(pixel, to, toComponents, toSize, out);
    }
    return result;
}
