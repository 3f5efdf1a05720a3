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
        EXPECT_FALSE(result.second.empty());
    }
}

TEST(PNG, CapsDecodedSizeBeforeAllocating)
{
    std::vector<uint8_t> good = graphicstest::WritePNG(4, 4, SampleLayout::RGBA, graphicstest::PatternPixels(4, 4, SampleLayout::RGBA, 3));
    /* 8193 x 8193 RGBA is just over 256 MiB. */
    auto result = PNG::Read(graphicstest::WithHeaderSize(good, 8193, 8193));
    EXPECT_FALSE(result.first);
    EXPECT_EQ("PNG image too large (8193x8193)", result.second);
}
