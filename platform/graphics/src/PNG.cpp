#include <graphics/Format/PNG.h>

#include <png.h>

#include <cstring>
#include <memory>

using graphics::Image;
using graphics::PixelFormat;
using graphics::Format::PNG;

/*
 * Decoding goes through libpng's simplified API, which reads every PNG
 * variant (palette, 16-bit, interlaced, transparency chunks) into one of a
 * few 8-bit layouts and reports errors as text instead of jumping out of the
 * caller. The header is read first so the pixel memory can be checked
 * against overflow and the size cap before anything is allocated.
 */

size_t const PNG::MaximumDecodedSize;

namespace {

/* Frees the decoder's state on every path out. */
class ImageReader {
private:
    png_image _image;

public:
    ImageReader()
    {
        std::memset(&_image, 0, sizeof(_image));
        _image.version = PNG_IMAGE_VERSION;
    }
    ~ImageReader() { png_image_free(&_image); }

    ImageReader(ImageReader const &) = delete;
    ImageReader &operator=(ImageReader const &) = delete;

    png_image *image() { return &_image; }

    std::string message(char const *fallback) const
    {
        return _image.message[0] != '\0' ? std::string(_image.message) : std::string(fallback);
    }
};

}

std::pair<ext::optional<Image>, std::string> PNG::
Read(std::vector<uint8_t> const &contents)
{
    if (contents.empty()) {
        return {ext::nullopt, "empty PNG data"};
    }

    ImageReader reader;
    png_image *image = reader.image();
    if (!png_image_begin_read_from_memory(image, contents.data(), contents.size())) {
        return {ext::nullopt, reader.message("invalid PNG header")};
    }

    /* A 16-bit file without gamma information holds sRGB values, as every
     * other depth does, not linear light: keep its values when reducing them. */
    image->flags |= PNG_IMAGE_FLAG_16BIT_sRGB;

    bool color = (image->format & PNG_FORMAT_FLAG_COLOR) != 0;
    image->format = color ? PNG_FORMAT_RGBA : PNG_FORMAT_GA;
    PixelFormat format = color
        ? PixelFormat(PixelFormat::Color::RGB, PixelFormat::Order::Forward, PixelFormat::Alpha::Last)
        : PixelFormat(PixelFormat::Color::Grayscale, PixelFormat::Order::Forward, PixelFormat::Alpha::Last);

    uint64_t width = image->width;
    uint64_t height = image->height;
    uint64_t rowBytes = width * format.bytesPerPixel();
    if (width == 0 || height == 0) {
        return {ext::nullopt, "PNG image has no pixels"};
    }
    /* Both factors are below 2^32 and the row below 2^35: check the product by division. */
    if (rowBytes > MaximumDecodedSize || height > MaximumDecodedSize / rowBytes) {
        return {ext::nullopt, "PNG image too large (" + std::to_string(width) + "x" + std::to_string(height) + ")"};
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(rowBytes * height));
    if (!png_image_finish_read(image, nullptr, pixels.data(), static_cast<png_int_32>(rowBytes), nullptr)) {
        return {ext::nullopt, reader.message("invalid PNG data")};
    }

    return {Image(image->width, image->height, format, std::move(pixels)), std::string()};
}
