/*
 * Turns the images of an image set into renditions in the compiled catalogue. For each image,
 * CompileAsset checks the slot's values, has ReadImage load the file, obtains the facet identifier
 * for the set's name from Output, and adds one rendition to the writer. ReadImage picks a reader
 * by file extension, and ReadPNG decodes to pixels while the other formats keep their file bytes.
 * Errors are recorded in Result with the image's path, and a false return tells the caller that an
 * image was not added.
 */
#include <acdriver/Compile/ImageSet.h>
#include <acdriver/Compile/Convert.h>
#include <acdriver/Compile/Output.h>
#include <acdriver/NonStandard.h>
#include <acdriver/Result.h>

#include <graphics/Format/PNG.h>
#include <graphics/PixelFormat.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <cmath>
#include <utility>

using acdriver::Result;
using acdriver::Compile::Convert;
using acdriver::Compile::ImageSet;
using acdriver::Compile::Output;

bool ImageSet::
Compile(xcassets::Asset::ImageSet const *imageSet, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    /* Image sets live only in the compiled catalogue; loose-file output has none to write into. */
    if (!imageSet->images() || !compileOutput->writer()) {
        return true;
    }
    bool success = true;
    for (xcassets::Asset::ImageSet::Image const &image : *imageSet->images()) {
        // The call is on the right of &=, which does not short-circuit, so later images are still
        // compiled after one has failed.
        success &= CompileAsset(imageSet, image, filesystem, compileOutput, result);
    }
    return success;
}

namespace {

/* What an image file turned into. */
struct ImageData {
    // Either converted pixels or the untouched file contents; format says which. ReadPNG alone
    // fills in width and height.
    std::vector<uint8_t> bytes;
    car::Rendition::Data::Format format = car::Rendition::Data::Format::Unconverted;
    uint32_t width = 0;
    uint32_t height = 0;
};

}

// Returns false so that a caller can record the error and leave in one statement.
static bool
Fail(Result *result, std::string const &message, std::string const &path)
{
    result->normal(Result::Severity::Error, message, path, ext::nullopt);
    return false;
}

static bool
ReadPNG(std::string const &path, libutil::Filesystem const *filesystem, ImageData *data, Result *result)
{
    std::vector<uint8_t> contents;
    if (!filesystem->read(&contents, path)) {
        return Fail(result, "unable to read PNG file", path);
    }
    auto decoded = graphics::Format::PNG::Read(contents);
    // The pair holds either an image or, in second, the decoder's message, which is passed on as
    // the error text.
    if (!decoded.first) {
        return Fail(result, decoded.second, path);
    }

    graphics::Image const &image = *decoded.first;
    data->width = image.width();
    data->height = image.height();
    graphics::PixelFormat::Color color = image.format().color();
    // Reversed order with alpha first puts alpha last in memory, giving the blue, green, red,
    // alpha layout that PremultipliedBGRA8 names. Grayscale becomes gray and alpha in the same
    // way. The target and the format set below have to change together.
    graphics::PixelFormat target(color, graphics::PixelFormat::Order::Reversed, graphics::PixelFormat::Alpha::PremultipliedFirst);
    if (color == graphics::PixelFormat::Color::Grayscale) {
        data->bytes = graphics::PixelFormat::Convert(image.data(), image.format(), target);
        data->format = car::Rendition::Data::Format::PremultipliedGA8;
    } else if (color == graphics::PixelFormat::Color::RGB) {
        data->bytes = graphics::PixelFormat::Convert(image.data(), image.format(), target);
        data->format = car::Rendition::Data::Format::PremultipliedBGRA8;
    } else {
        data->format = car::Rendition::Data::Format::Unconverted;
    }
    return true;
}

// Goes by the extension, not by the contents. PNG and JPEG are accepted without asking; other
// types known to NonStandard must also be in the allowed set, so an unknown extension and a known
// but disallowed one give different errors.
static bool
ReadImage(std::string const &path, libutil::Filesystem const *filesystem, Output const *compileOutput, ImageData *data, Result *result)
{
    if (libutil::FSUtil::IsFileExtension(path, "png", true)) {
        return ReadPNG(path, filesystem, data, result);
    }
    if (libutil::FSUtil::IsFileExtension(path, {"jpg", "jpeg"}, true)) {
        if (!filesystem->read(&data->bytes, path)) {
            return Fail(result, "unable to read JPEG file", path);
        }
        data->format = car::Rendition::Data::Format::JPEG;
        return true;
    }

    ext::optional<acdriver::NonStandard::ImageType> type = acdriver::NonStandard::ImageTypeFromFileExtension(libutil::FSUtil::GetFileExtension(path));
    if (!type) {
        return Fail(result, "unknown file type", path);
    }
    if (compileOutput->allowedImageTypes().count(*type) == 0) {
        return Fail(result, "forbidden file type", path);
    }
    if (!filesystem->read(&data->bytes, path)) {
        return Fail(result, "unable to read image file", path);
    }
    data->format = static_cast<car::Rendition::Data::Format>(acdriver::NonStandard::ImageTypeToDataFormat(*type));
    return true;
}

// Missing insets, or a missing side, pass the test, because slicing treats them as 0. One infinite
// or NaN side is enough to refuse the image.
static bool
FiniteInsets(ext::optional<xcassets::Insets> const &insets)
{
    if (!insets) {
        return true;
    }
    for (ext::optional<double> const *inset : {&insets->top, &insets->left, &insets->bottom, &insets->right}) {
        if (*inset && !std::isfinite(**inset)) {
            return false;
        }
    }
    return true;
}

bool ImageSet::
CompileAsset(xcassets::Asset::ImageSet const *imageSet, xcassets::Asset::ImageSet::Image const &image, libutil::Filesystem *filesystem, Output *compileOutput, Result *result)
{
    // A slot with no file, or a file marked as unassigned, is a normal state of a catalogue and
    // counts as success.
    if (!image.filename || image.unassigned.value_or(false)) {
        return true;
    }
    if (!image.idiom) {
        return false;
    }
    // The writer is dereferenced further down. Compile has tested it already; this covers a call
    // made directly.
    if (!compileOutput->writer()) {
        return true;
    }

    std::string path = libutil::FSUtil::ResolveRelativePath(*image.filename, imageSet->path());
    std::string facetName = imageSet->name().string();
    // An image without a scale is stored with 0, which ScaleAttribute also maps to 0.
    double scale = image.scale ? image.scale->value : 0.0;
    uint16_t idiom = Convert::IdiomAttribute(*image.idiom);

    /* Values from Contents.json become integers below: refuse those no integer can hold. */
    if (!std::isfinite(scale)) {
        return Fail(result, "scale is not a finite number", path);
    }
    bool resizable = image.resizing && image.resizing->mode;
    if (resizable && !FiniteInsets(image.resizing->capInsets)) {
        return Fail(result, "cap insets are not finite numbers", path);
    }

    // Reading comes before the identifier is requested, so a file that cannot be read neither uses
    // up an identifier nor leaves a facet without a rendition.
    ImageData data;
    if (!ReadImage(path, filesystem, compileOutput, &data, result)) {
        return false;
    }

    car::Writer &writer = *compileOutput->writer();
    bool created = false;
    ext::optional<uint16_t> identifier = compileOutput->facetIdentifier(facetName, &created);
    if (!identifier) {
        return Fail(result, "too many image set names for one compiled catalogue", path);
    }
    // The facet is added once per name. With three images in a set, the first adds the facet and a
    // rendition, and the other two reuse the identifier and add just renditions.
    if (created) {
        car::AttributeList attributes({{car_attribute_identifier_identifier, *identifier}});
        writer.addFacet(car::Facet::Create(facetName, attributes));
    }

    // The identifier repeated here is what ties the rendition to its facet; idiom and scale tell
    // apart renditions of the same facet.
    car::AttributeList attributes({
        {car_attribute_identifier_idiom, idiom},
        {car_attribute_identifier_scale, Convert::ScaleAttribute(scale)},
        {car_attribute_identifier_identifier, *identifier},
    });
    car::Rendition rendition = car::Rendition::Create(attributes, car::Rendition::Data(std::move(data.bytes), data.format));
    rendition.fileName() = *image.filename;
    rendition.width() = data.width;
    rendition.height() = data.height;
    // Keeps the exact scale, while the attribute above holds the truncated one: 2.5 here, 2 there.
    rendition.scale() = scale;

    if (resizable) {
        xcassets::Resizing const &resizing = *image.resizing;
        // Tile applies when the catalogue names no center mode, so a nine-part image then gets
        // layout 30.
        xcassets::Resizing::Center::Mode centerMode = xcassets::Resizing::Center::Mode::Tile;
        if (resizing.center && resizing.center->mode) {
            centerMode = *resizing.center->mode;
        }
        rendition.layout() = Convert::LayoutForResizingAndCenterMode(*resizing.mode, centerMode);
        rendition.slices() = Convert::SlicesForResizingModeAndCapInsets(data.width, data.height, *resizing.mode, resizing.capInsets);
    }

    writer.addRendition(std::move(rendition));
    return true;
}
