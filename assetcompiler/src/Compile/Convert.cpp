/*
 * Translates catalogue slot values into the two forms the compilers need: file name suffixes for
 * loose files, and small integers and pixel rectangles for renditions in the compiled catalogue.
 * The functions keep no state and do not report errors; an input with no counterpart gives an
 * empty string, 0 or an empty list. Doubles are limited to the target range before they are cast,
 * because an out-of-range conversion to an integer is undefined in C++.
 */
#include <acdriver/Compile/Convert.h>

#include "StreamNumber.h"

#include <algorithm>
#include <cmath>
#include <limits>

using acdriver::Compile::Convert;
using xcassets::Resizing;
using xcassets::Slot::DeviceSubtype;
using xcassets::Slot::Idiom;

// These idioms add no suffix: universal, phone, Mac and marketing images share the plain name.
std::string Convert::
IdiomSuffix(Idiom idiom)
{
    switch (idiom) {
    case Idiom::Pad: return "~ipad";
    case Idiom::TV: return "~tv";
    case Idiom::Watch: return "~watch";
    case Idiom::Car: return "~car";
    case Idiom::Universal:
    case Idiom::Phone:
    case Idiom::Mac:
    case Idiom::IOSMarketing:
        return std::string();
    }
    return std::string();
}

// A scale of 1 is left out of the name; 2 gives "@2x" and 1.5 gives "@1.5x".
std::string Convert::
ScaleSuffix(xcassets::Slot::Scale const &scale)
{
    if (scale.value == 1.0) {
        return std::string();
    }
    return "@" + StreamNumber(scale.value) + "x";
}

std::string Convert::
DeviceSubtypeSuffix(DeviceSubtype subtype)
{
    switch (subtype) {
    case DeviceSubtype::Retina4: return "-568h";
    case DeviceSubtype::Height667: return "-667h";
    case DeviceSubtype::Height736: return "-736h";
    }
    return std::string();
}

// Idioms without a number of their own share 0 with Universal.
uint16_t Convert::
IdiomAttribute(Idiom idiom)
{
    switch (idiom) {
    case Idiom::Phone: return 1;
    case Idiom::Pad: return 2;
    case Idiom::TV: return 3;
    case Idiom::Car: return 4;
    case Idiom::Watch: return 5;
    case Idiom::Universal:
    case Idiom::Mac:
    case Idiom::IOSMarketing:
        return 0;
    }
    return 0;
}

uint16_t Convert::
ScaleAttribute(double scale)
{
    // Written as a negated comparison so that NaN also ends up as 0.
    if (!(scale > 0.0)) {
        return 0;
    }
    // The fraction is cut off, so 2.5 becomes 2 and 0.5 becomes 0; 70000 is held at 65535.
    return static_cast<uint16_t>(std::min(scale, double(std::numeric_limits<uint16_t>::max())));
}

uint16_t Convert::
LayoutForResizingAndCenterMode(Resizing::Mode mode, Resizing::Center::Mode centerMode)
{
    bool tile = centerMode == Resizing::Center::Mode::Tile;
    switch (mode) {
    case Resizing::Mode::ThreePartHorizontal: return tile ? 20 : 21;
    case Resizing::Mode::ThreePartVertical: return tile ? 23 : 24;
    case Resizing::Mode::NinePart: return tile ? 30 : 31;
    }
    return 0;
}

/* An inset from the catalogue, held inside the image. */
static double
ClampInset(ext::optional<double> const &inset, double dimension)
{
    // A missing or non-finite inset counts as 0. Otherwise, on a 20 pixel side, -3 becomes 0 and
    // 50 becomes 20.
    if (!inset || !std::isfinite(*inset)) {
        return 0.0;
    }
    return std::min(std::max(*inset, 0.0), dimension);
}

/* Truncation toward zero of a value already known to be finite, held in range. */
static int32_t
Truncate(double value)
{
    double const low = double(std::numeric_limits<int32_t>::min());
    double const high = double(std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(std::min(std::max(value, low), high));
}

// Rectangles are x, y, width, height with y counted from the bottom edge, which is why the top row
// starts at h - t. Slices run left to right and top row first. For a 20 by 10 image in three
// horizontal parts with left 4 and right 6, the middle is 10 wide: (0,0,4,10), (4,0,10,10),
// (14,0,6,10). Without insets the middle slice covers the whole image and the others are empty.
std::vector<car::Rendition::Slice> Convert::
SlicesForResizingModeAndCapInsets(unsigned width, unsigned height, Resizing::Mode mode, ext::optional<xcassets::Insets> const &capInsets)
{
    double w = width;
    double h = height;
    double t = 0, l = 0, b = 0, r = 0;
    if (capInsets) {
        t = ClampInset(capInsets->top, h);
        l = ClampInset(capInsets->left, w);
        b = ClampInset(capInsets->bottom, h);
        r = ClampInset(capInsets->right, w);
    }
    double cw = w - (l + r);
    double ch = h - (b + t);

    auto slice = [](double x, double y, double sw, double sh) {
        return car::Rendition::Slice{Truncate(x), Truncate(y), Truncate(sw), Truncate(sh)};
    };
    switch (mode) {
    case Resizing::Mode::ThreePartHorizontal:
        return {slice(0, 0, l, h), slice(l, 0, cw, h), slice(w - r, 0, r, h)};
    case Resizing::Mode::ThreePartVertical:
        return {slice(0, h - t, w, t), slice(0, b, w, ch), slice(0, 0, w, b)};
    case Resizing::Mode::NinePart:
        return {
            slice(0, h - t, l, t), slice(l, h - t, cw, t), slice(w - r, h - t, r, t),
            slice(0, b, l, ch), slice(l, b, cw, ch), slice(w - r, b, r, ch),
            slice(0, 0, l, b), slice(l, 0, cw, b), slice(w - r, 0, r, b),
        };
    }
    return {};
}
