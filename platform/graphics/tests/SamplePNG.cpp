/*
 * Makes PNG bytes in memory for tests. PatternPixels gives repeatable pixels, WritePNG encodes
 * them through libpng's simplified API, and WithHeaderSize rewrites the dimensions of a finished
 * PNG without touching its image data. Format and Channels must agree on each layout, since libpng
 * derives the row length from the format.
 */
#include "SamplePNG.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

namespace graphicstest {

static png_uint_32
Format(SampleLayout layout)
{
    switch (layout) {
    case SampleLayout::Gray: return PNG_FORMAT_GRAY;
    case SampleLayout::GrayAlpha: return PNG_FORMAT_GA;
    case SampleLayout::RGB: return PNG_FORMAT_RGB;
    case SampleLayout::RGBA: return PNG_FORMAT_RGBA;
    }
    return PNG_FORMAT_RGBA;
}

static size_t
Channels(SampleLayout layout)
{
    switch (layout) {
    case SampleLayout::Gray: return 1;
    case SampleLayout::GrayAlpha: return 2;
    case SampleLayout::RGB: return 3;
    case SampleLayout::RGBA: return 4;
    }
    return 4;
}

std::vector<uint8_t>
WritePNG(uint32_t width, uint32_t height, SampleLayout layout, std::vector<uint8_t> const &pixels)
{
    png_image image;
    // libpng requires the rest of the structure to be zero before a write.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = Format(layout);

    png_alloc_size_t size = 0;
    // With no buffer this call only reports the size needed. Row stride 0 means tightly packed
    // rows, so pixels must hold width * height * channels bytes.
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr)) {
        return {};
    }
    std::vector<uint8_t> result(size);
    if (!png_image_write_to_memory(&image, result.data(), &size, 0, pixels.data(), 0, nullptr)) {
        return {};
    }
    // The second call sets size to the bytes really written.
    result.resize(size);
    return result;
}

std::vector<uint8_t>
PatternPixels(uint32_t width, uint32_t height, SampleLayout layout, unsigned seed)
{
    size_t channels = Channels(layout);
    std::vector<uint8_t> pixels(size_t(width) * height * channels);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // The last term counts whole pixels: byte 5 of an RGBA pattern with seed 1 is 185 + 11 + 5
        // = 201.
        pixels[i] = static_cast<uint8_t>((i * 37u + seed * 11u + (i / channels) * 5u) & 0xFF);
    }
    return pixels;
}

static void
PutBigEndian(uint8_t *bytes, uint32_t value)
{
    bytes[0] = static_cast<uint8_t>(value >> 24);
    bytes[1] = static_cast<uint8_t>(value >> 16);
    bytes[2] = static_cast<uint8_t>(value >> 8);
    bytes[3] = static_cast<uint8_t>(value);
}

std::vector<uint8_t>
WithHeaderSize(std::vector<uint8_t> png, uint32_t width, uint32_t height)
{
    /* Signature (8), length (4), "IHDR" (4), then width and height; the CRC covers type and data (17 bytes). */
    if (png.size() < 33) {
        return png;
    }
    PutBigEndian(&png[16], width);
    PutBigEndian(&png[20], height);
    // Computed after both sizes are stored, over bytes 12 to 28; the checksum itself starts at 29.
    uLong crc = crc32(0L, &png[12], 17);
    PutBigEndian(&png[29], static_cast<uint32_t>(crc));
    return png;
}

}
