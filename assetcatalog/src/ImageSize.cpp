/*
 * Converts sizes between text such as "60x45" and a width and height pair.
 */
#include <xcassets/Slot/ImageSize.h>

#include "Diagnostics.h"
#include "NumberText.h"

namespace xcassets {
namespace Slot {

ImageSize::ImageSize(double width, double height) :
    width(width),
    height(height)
{
}

ext::optional<ImageSize> ImageSize::Parse(std::string const &text)
{
    std::string::size_type x = text.find('x');
    // Both sides of the 'x' must hold text: "x45" fails because 'x' is at 0, and "60x" because it
    // is the last character. "60.5x45" has 'x' at 4 and splits into "60.5" and "45".
    if (text.empty() || x == std::string::npos || x == 0 || x == text.size() - 1) {
        PrintWarning("size not valid " + text);
        return ext::nullopt;
    }

    std::string widthText = text.substr(0, x);
    std::string heightText = text.substr(x + 1);

    ext::optional<double> width = ReadWholeReal(widthText);
    if (!width) {
        PrintWarning("width not valid " + widthText);
        return ext::nullopt;
    }
    ext::optional<double> height = ReadWholeReal(heightText);
    if (!height) {
        PrintWarning("height not valid " + heightText);
        return ext::nullopt;
    }
    return ImageSize(*width, *height);
}

std::string ImageSize::String(ImageSize const &size)
{
    return WriteReal(size.width) + "x" + WriteReal(size.height);
}

}
}
