/*
 * Checks pixel conversion and pixel sizes against literal bytes. The first test runs a table of
 * layout pairs through PixelFormat::Convert and compares whole output vectors, so a wrong length
 * fails as well as a wrong value. The second sends opaque pixels to a premultiplied layout and
 * back, and the third pins the bytes per pixel.
 */
#include <graphics/PixelFormat.h>

#include <gtest/gtest.h>

using graphics::PixelFormat;
using Color = PixelFormat::Color;
using Order = PixelFormat::Order;
using Alpha = PixelFormat::Alpha;

TEST(PixelFormat, ConvertsBetweenLayouts)
{
    PixelFormat const rgba(Color::RGB, Order::Forward, Alpha::Last);
    PixelFormat const ga(Color::Grayscale, Order::Forward, Alpha::Last);
    struct Case {
        char const *name;
        PixelFormat from;
        PixelFormat to;
        std::vector<uint8_t> in;
        std::vector<uint8_t> out;
    };
    // Expected values are rounded to nearest: 200 premultiplied at alpha 128 is 200 * 128 / 255 =
    // 100.4, so 100, and 64 unpremultiplied is 64 * 255 / 128 = 127.5, so 128. Reversed turns the
    // whole pixel round, alpha included, so PremultipliedFirst then has its alpha byte last.
    Case const cases[] = {
        {"premultiplied BGRA", rgba, PixelFormat(Color::RGB, Order::Reversed, Alpha::PremultipliedFirst),
            {200, 100, 50, 128, 10, 20, 30, 255}, {25, 50, 100, 128, 30, 20, 10, 255}},
        {"premultiplied gray", ga, PixelFormat(Color::Grayscale, Order::Reversed, Alpha::PremultipliedFirst),
            {200, 128, 90, 0}, {100, 128, 0, 0}},
        {"alpha first", rgba, PixelFormat(Color::RGB, Order::Forward, Alpha::First),
            {1, 2, 3, 4}, {4, 1, 2, 3}},
        {"drop alpha", rgba, PixelFormat(Color::RGB, Order::Forward, Alpha::None),
            {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 5, 6, 7}},
        {"ignored alpha is opaque", PixelFormat(Color::RGB, Order::Forward, Alpha::IgnoredLast), rgba,
            {1, 2, 3, 9}, {1, 2, 3, 255}},
        {"gray to RGB", ga, rgba, {7, 9}, {7, 7, 7, 9}},
        {"RGB to gray by luma", rgba, ga, {255, 255, 255, 1, 0, 0, 0, 2}, {255, 1, 0, 2}},
        {"unpremultiply", PixelFormat(Color::RGB, Order::Forward, Alpha::PremultipliedLast), rgba,
            {64, 32, 0, 128, 5, 5, 5, 0}, {128, 64, 0, 128, 0, 0, 0, 0}},
        {"partial pixel dropped", rgba, rgba, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4}},
        {"empty", rgba, ga, {}, {}},
    };
    for (Case const &c : cases) {
        // The cases share one EXPECT_EQ, so only this name tells which row failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.out, PixelFormat::Convert(c.in, c.from, c.to));
    }
}

TEST(PixelFormat, OpaquePixelsSurviveRoundTrip)
{
    PixelFormat const rgba(Color::RGB, Order::Forward, Alpha::Last);
    PixelFormat const bgra(Color::RGB, Order::Reversed, Alpha::PremultipliedFirst);
    std::vector<uint8_t> pixels;
    for (unsigned i = 0; i < 256; ++i) {
        // Alpha 255 makes premultiplying lossless, which is why exact equality can be asked for.
        // The third channel wraps: i = 40 gives 280, stored as 24.
        pixels.insert(pixels.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i * 7), 255});
    }
    EXPECT_EQ(pixels, PixelFormat::Convert(PixelFormat::Convert(pixels, rgba, bgra), bgra, rgba));
}

TEST(PixelFormat, BytesPerPixel)
{
    EXPECT_EQ(4u, PixelFormat(Color::RGB, Order::Reversed, Alpha::PremultipliedFirst).bytesPerPixel());
    EXPECT_EQ(3u, PixelFormat(Color::RGB, Order::Forward, Alpha::None).bytesPerPixel());
    // An ignored alpha still takes up its byte.
    EXPECT_EQ(2u, PixelFormat(Color::Grayscale, Order::Forward, Alpha::IgnoredLast).bytesPerPixel());
    EXPECT_EQ(1u, PixelFormat(Color::Grayscale, Order::Forward, Alpha::None).bytesPerPixel());
}
