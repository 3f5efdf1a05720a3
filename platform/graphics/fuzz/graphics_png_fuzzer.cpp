#include <graphics/Format/PNG.h>
#include <graphics/PixelFormat.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

/* Decodes arbitrary bytes as a PNG file and converts what decodes into the
 * compiled catalogue's premultiplied layout; must never crash or leak. */
extern "C" int
LLVMFuzzerTestOneInput(uint8_t const *data, size_t size)
{
    std::vector<uint8_t> contents(data, data + size);
    auto result = graphics::Format::PNG::Read(contents);
    if (result.first) {
        graphics::Image const &image = *result.first;
        if (image.data().size() != size_t(image.width()) * image.height() * image.format().bytesPerPixel()) {
            std::abort();
        }
        graphics::PixelFormat target(image.format().color(), graphics::PixelFormat::Order::Reversed, graphics::PixelFormat::Alpha::PremultipliedFirst);
        graphics::PixelFormat::Convert(image.data(), image.format(), target);
    } else if (result.second.empty()) {
        std::abort();
    }
    return 0;
}
