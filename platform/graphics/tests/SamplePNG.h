#ifndef graphics_tests_SamplePNG_h
#define graphics_tests_SamplePNG_h

#include <cstdint>
#include <vector>

namespace graphicstest {

/// The libpng simplified-API format numbers the samples are written in.
enum class SampleLayout {
    Gray,
    GrayAlpha,
    RGB,
    RGBA,
};

/// PNG file bytes for `pixels` (8-bit, rows top to bottom, no padding) in
/// the given layout; empty when libpng refuses.
std::vector<uint8_t> WritePNG(uint32_t width, uint32_t height, SampleLayout layout, std::vector<uint8_t> const &pixels);

/// Pixels of a width x height test pattern in the layout, every byte
/// depending on its position and `seed`.
std::vector<uint8_t> PatternPixels(uint32_t width, uint32_t height, SampleLayout layout, unsigned seed);

/// `png` with the width and height of its header chunk replaced and the
/// chunk's checksum recomputed.
std::vector<uint8_t> WithHeaderSize(std::vector<uint8_t> png, uint32_t width, uint32_t height);

}

#endif
