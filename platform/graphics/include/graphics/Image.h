/*
 * Pairs decoded pixel bytes with the size and format needed to read them, exposed through const
 * accessors.
 */
#ifndef graphics_Image_h
#define graphics_Image_h

#include <graphics/PixelFormat.h>

#include <cstdint>
#include <vector>

namespace graphics {

/// A decoded image: rows top to bottom, no padding between rows.
class Image {
private:
    uint32_t _width;
    uint32_t _height;
    PixelFormat _format;
    std::vector<uint8_t> _data;

public:
    // Expects width * height * format.bytesPerPixel() bytes in `data`; the constructor stores its
    // arguments as given.
    Image(uint32_t width, uint32_t height, PixelFormat const &format, std::vector<uint8_t> data);

public:
    uint32_t width() const { return _width; }
    uint32_t height() const { return _height; }
    PixelFormat const &format() const { return _format; }
    std::vector<uint8_t> const &data() const { return _data; }
};

}

#endif
