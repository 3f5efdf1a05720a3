/*
 * Constructs an image, moving the by-value pixel buffer into place instead of copying it again.
 */
#include <graphics/Image.h>

#include <utility>

using graphics::Image;

Image::
Image(uint32_t width, uint32_t height, PixelFormat const &format, std::vector<uint8_t> data) :
    _width(width),
    _height(height),
    _format(format),
    _data(std::move(data))
{
}
