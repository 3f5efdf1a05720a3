/*
 * Tests PNG::Read on images produced by the SamplePNG helpers and on two embedded files. Valid
 * inputs are compared by pixel format, size or bytes; failures must give no image and a non-empty
 * text. Header sizes are altered in otherwise good files to reach the size checks without building
 * large images.
 */
#include <graphics/Format/PNG.h>

#include "SamplePNG.h"

#include <gtest/gtest.h>

using graphics::PixelFormat;
using graphics::Format::PNG;
using graphicstest::SampleLayout;

TEST(PNG, DecodesEveryLayoutTo8BitWithAlpha)
{
    struct Case {
        char const *name;
        SampleLayout layout;
        PixelFormat::Color color;
    };
    Case const cases[] = {
        {"gray", SampleLayout::Gray, PixelFormat::Color::Grayscale},
        {"gray alpha", SampleLayout::GrayAlpha, PixelFormat::Color::Grayscale},
        {"rgb", SampleLayout::RGB, PixelFormat::Color::RGB},
        {"rgba", SampleLayout::RGBA, PixelFormat::Color::RGB},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        // Width and height differ, so a swap of the two would be noticed, and the odd width would
        // expose row padding.
        std::vector<uint8_t> pixels = graphicstest::PatternPixels(5, 3, c.layout, 1);
        std::vector<uint8_t> png = graphicstest::WritePNG(5, 3, c.layout, pixels);
        ASSERT_FALSE(png.empty());

        auto result = PNG::Read(png);
        ASSERT_TRUE(result.first) << result.second;
        graphics::Image const &image = *result.first;
        EXPECT_EQ(5u, image.width());
        EXPECT_EQ(3u, image.height());
        EXPECT_EQ(PixelFormat(c.color, PixelFormat::Order::Forward, PixelFormat::Alpha::Last), image.format());

        /* Layouts without alpha come back with an opaque one. */
        bool alpha = c.layout == SampleLayout::GrayAlpha || c.layout == SampleLayout::RGBA;
        PixelFormat source(c.color, PixelFormat::Order::Forward, alpha ? PixelFormat::Alpha::Last : PixelFormat::Alpha::None);
        // With alpha the two formats are equal and Convert returns the bytes as they are; without
        // it Convert adds 255 to each pixel, so 15 gray bytes become 30.
        EXPECT_EQ(PixelFormat::Convert(pixels, source, image.format()), image.data());
    }
}

TEST(PNG, ReportsMalformedInput)
{
    std::vector<uint8_t> good = graphicstest::WritePNG(4, 4, SampleLayout::RGBA, graphicstest::PatternPixels(4, 4, SampleLayout::RGBA, 2));
    ASSERT_FALSE(good.empty());

    struct Case {
        char const *name;
        std::vector<uint8_t> bytes;
    };
    // 33 bytes are the 8-byte signature plus the 25-byte IHDR chunk. Removing 20 bytes from the
    // end takes the 12-byte IEND chunk and 8 bytes before it. 60000 x 60000 RGBA needs
    // 14,400,000,000 bytes, far over the cap of 268,435,456; 0x7FFFFFFF squared times 4 falls just
    // short of 2^64.
    Case const cases[] = {
        {"empty", {}},
        {"not a PNG", {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0}},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 33)},
        {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 20)},
        {"zero width", graphicstest::WithHeaderSize(good, 0, 4)},
        {"too large", graphicstest::WithHeaderSize(good, 60000, 60000)},
        {"overflowing size", graphicstest::WithHeaderSize(good, 0x7FFFFFFF, 0x7FFFFFFF)},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        auto result = PNG::Read(c.bytes);
        EXPECT_FALSE(result.first);
        // Only the presence of text is required, because the wording may come from libpng or from
        // Read.
        EXPECT_FALSE(result.second.empty());
    }
}

// A row takes 8193 * 4 = 32772 bytes and 268435456 / 32772 is 8191, so a height of 8193 is
// refused; 8192 x 8192 would meet the cap exactly.
TEST(PNG, CapsDecodedSizeBeforeAllocating)
{
    std::vector<uint8_t> good = graphicstest::WritePNG(4, 4, SampleLayout::RGBA, graphicstest::PatternPixels(4, 4, SampleLayout::RGBA, 3));
    /* 8193 x 8193 RGBA is just over 256 MiB. */
    auto result = PNG::Read(graphicstest::WithHeaderSize(good, 8193, 8193));
    EXPECT_FALSE(result.first);
    // The exact text shows that Read's own size check refused the image, not the decoder.
    EXPECT_EQ("PNG image too large (8193x8193)", result.second);
}

TEST(PNG, DecodesPaletteAndSixteenBitFiles)
{
    /* 4x1, 2-bit palette red, green, blue, white; red half transparent (tRNS). */
    std::vector<uint8_t> const palette = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x04,
        0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x84, 0x52, 0xe7, 0x5e, 0x00, 0x00, 0x00, 0x0c, 0x50, 0x4c, 0x54,
        0x45, 0xff, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0xfb, 0x00, 0x60, 0xf6, 0x00, 0x00, 0x00,
        0x02, 0x74, 0x52, 0x4e, 0x53, 0x80, 0xff, 0x60, 0x12, 0xba, 0xfe, 0x00, 0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78,
        0x9c, 0x63, 0x90, 0x06, 0x00, 0x00, 0x1d, 0x00, 0x1c, 0x8e, 0xf4, 0xf5, 0x21, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
        0x44, 0xae, 0x42, 0x60, 0x82};
    auto decoded = PNG::Read(palette);
    ASSERT_TRUE(decoded.first) << decoded.second;
    EXPECT_EQ(PixelFormat::Color::RGB, decoded.first->format().color());
    // The first pixel keeps red at 255 beside alpha 128, which shows that colour is not
    // premultiplied.
    EXPECT_EQ((std::vector<uint8_t>{255, 0, 0, 128, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255}), decoded.first->data());

    /* 1x2, 16-bit RGB 0x1234 0x5678 0x9abc: reduced to 8 bits, opaque. */
    std::vector<uint8_t> const sixteen = {
        0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01,
        0x00, 0x00, 0x00, 0x02, 0x10, 0x02, 0x00, 0x00, 0x00, 0x46, 0x73, 0xfd, 0x33, 0x00, 0x00, 0x00, 0x12, 0x49, 0x44, 0x41,
        0x54, 0x78, 0x9c, 0x63, 0x10, 0x32, 0x09, 0xab, 0x98, 0xb5, 0x87, 0x01, 0x42, 0x01, 0x00, 0x1d, 0x34, 0x04, 0xd5, 0x75,
        0x6e, 0x4f, 0xb0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};
    decoded = PNG::Read(sixteen);
    ASSERT_TRUE(decoded.first) << decoded.second;
    EXPECT_EQ(1u, decoded.first->width());
    EXPECT_EQ(2u, decoded.first->height());
    // Each sample is scaled by 255 / 65535, so 0x1234 becomes 4660 / 257, about 18 or 0x12.
    // Treating the values as linear light would give brighter results.
    EXPECT_EQ((std::vector<uint8_t>{0x12, 0x56, 0x9a, 255, 0x12, 0x56, 0x9a, 255}), decoded.first->data());
}
