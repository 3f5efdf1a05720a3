/*
 * Handles the options that let a compile accept image types beyond the standard ones. The parser
 * collects the enabling flag and the allowed types, turning a type name into an ImageType by the
 * same lookup that serves file extensions, and isValid checks that allowed types come with the
 * flag.
 */
#include <acdriver/NonStandard.h>
#include <acdriver/Result.h>

#include <libutil/Options.h>

#include <cctype>

namespace NonStandard = acdriver::NonStandard;
using acdriver::Result;

ext::optional<NonStandard::ImageType> NonStandard::
ImageTypeFromFileExtension(std::string const &extension)
{
    std::string lower;
    for (char c : extension) {
        // Plain char can hold negative values, for which tolower is undefined, hence the cast to
        // unsigned char first.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (lower == "webp") {
        return ImageType::WebP;
    }
    return ext::nullopt;
}

uint32_t NonStandard::
ImageTypeToDataFormat(ImageType type)
{
    switch (type) {
    case ImageType::WebP: return 4;
    }
    return 4;
}

NonStandard::ActoolOptions::
ActoolOptions()
{
}

ext::optional<std::pair<bool, std::string>> NonStandard::ActoolOptions::
parseArgument(std::vector<std::string> const &arguments, std::vector<std::string>::const_iterator *position)
{
    std::string const &argument = **position;
    if (argument == "--allow-non-standard-behavior") {
        return libutil::Options::Current<bool>(&_allowNonStandardBehavior, argument);
    }
    if (argument == "--allow-image-type") {
        ext::optional<std::string> value;
        std::pair<bool, std::string> read = libutil::Options::Next<std::string>(&value, arguments, position);
        if (!read.first) {
            return read;
        }
        ext::optional<ImageType> type = ImageTypeFromFileExtension(*value);
        if (!type) {
            return std::make_pair(false, "unknown image type " + *value);
        }
        _allowedImageTypes.insert(*type);
        return std::make_pair(true, std::string());
    }
    // Nullopt means the argument is not one of these, which lets the caller tell it apart from a
    // failed parse.
    return ext::nullopt;
}

bool NonStandard::ActoolOptions::
isValid(Result *result) const
{
    // Checked here rather than while parsing, so the two options may come in either order.
    if (!_allowedImageTypes.empty() && !_allowNonStandardBehavior.value_or(false)) {
        result->normal(Result::Severity::Error, "--allow-image-type requires --allow-non-standard-behavior");
        return false;
    }
    return true;
}
