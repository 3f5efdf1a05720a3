/*
 * Prepares launch images as loose files plus the Info.plist entries that describe them. For each
 * image, Compile looks up the screen size, builds a file name from the slot's properties, and
 * queues a copy in Output without touching the disk; CompileAction makes the copies later. Images
 * for system version 7 or newer are described one by one in UILaunchImages, while older or
 * unversioned ones share a single UILaunchImageName. Images that cannot be used are reported and
 * skipped, so the method returns true in any case.
 */
#include <acdriver/Compile/LaunchImage.h>
#include <acdriver/Compile/Convert.h>
#include <acdriver/Compile/Output.h>
#include <acdriver/Result.h>

#include <plist/Array.h>
#include <plist/Scalars.h>
#include <xcassets/Asset/LaunchImage.h>

using acdriver::Result;
using acdriver::Compile::Convert;
using acdriver::Compile::LaunchImage;
using acdriver::Compile::Output;
using xcassets::Slot::DeviceSubtype;
using xcassets::Slot::Idiom;
using xcassets::Slot::Orientation;

namespace {

// Phone and pad sizes are in portrait form whatever the image's orientation; the scale is not
// applied to them.
struct Size {
    int width;
    int height;
};

}

/* The screen a launch image fills, by idiom and subtype; unset for a combination no device has. */
static ext::optional<Size>
LaunchImageSize(Idiom idiom, ext::optional<DeviceSubtype> const &subtype)
{
    switch (idiom) {
    case Idiom::Phone:
        // A phone without a subtype means the 320 by 480 screen; pad and TV, in contrast, accept
        // no subtype at all.
        if (!subtype) {
            return Size{320, 480};
        }
        switch (*subtype) {
        case DeviceSubtype::Retina4: return Size{320, 568};
        case DeviceSubtype::Height667: return Size{375, 667};
        case DeviceSubtype::Height736: return Size{414, 736};
        }
        return ext::nullopt;
    case Idiom::Pad:
        return subtype ? ext::nullopt : ext::make_optional(Size{768, 1024});
    case Idiom::TV:
        return subtype ? ext::nullopt : ext::make_optional(Size{1920, 1080});
    case Idiom::Universal:
    case Idiom::Mac:
    case Idiom::Watch:
    case Idiom::Car:
    case Idiom::IOSMarketing:
        return ext::nullopt;
    }
    return ext::nullopt;
}

/* Sets a key at the end of the key order, replacing one already there. */
static void
SetLast(plist::Dictionary *dictionary, std::string const &key, std::unique_ptr<plist::Object> value)
{
    dictionary->remove(key);
    dictionary->set(key, std::move(value));
}

static std::string
OrientationWord(Orientation orientation)
{
    return orientation == Orientation::Landscape ? "Landscape" : "Portrait";
}

bool LaunchImage::
Compile(xcassets::Asset::LaunchImage const *launchImage, Output *compileOutput, Result *result)
{
    if (!launchImage->images()) {
        return true;
    }
    std::string const &name = launchImage->name().name;
    std::vector<std::string> const reference = {Output::AssetReference(launchImage)};

    std::unique_ptr<plist::Array> launchImages = plist::Array::New();
    // Set once an image has no minimum version or one below 7.
    bool legacyImageSeen = false;
    for (xcassets::Asset::LaunchImage::Image const &image : *launchImage->images()) {
        // Without a file or an idiom neither a name nor a size can be worked out, so the image is
        // left out with a warning.
        if (!image.filename || !image.idiom) {
            result->document(Result::Severity::Warning, launchImage->path(), reference, "Ambiguous Content", "a launch image in \"" + name + "\" is unassigned");
            continue;
        }
        ext::optional<Size> size = LaunchImageSize(*image.idiom, image.subtype);
        if (!size) {
            result->document(Result::Severity::Error, launchImage->path(), reference, "Invalid Content", "a launch image in \"" + name + "\" has an invalid idiom and/or subtype");
            continue;
        }

        // Takes the 20 point status bar off the size. As the table holds portrait sizes, a
        // landscape image loses it from the width: a pad gives 768 by 1004 in portrait and 748 by
        // 1024 in landscape.
        if (image.extent && *image.extent == xcassets::Slot::LaunchImageExtent::ToStatusBar) {
            if (image.orientation && *image.orientation == Orientation::Landscape) {
                size->width -= 20;
            } else {
                size->height -= 20;
            }
        }

        // The name grows in a fixed order: version, orientation, subtype. "LaunchImage" for
        // version 8.0, landscape, Height736 becomes "LaunchImage-800-Landscape-736h"; a missing
        // patch is written as 0.
        std::string baseName = name;
        if (image.minimumSystemVersion) {
            xcassets::Slot::SystemVersion const &version = *image.minimumSystemVersion;
            baseName += "-" + std::to_string(version.major) + std::to_string(version.minor) + std::to_string(version.patch.value_or(0));
        }
        // Orientation goes into the name for pads and the 736 phone; for other images it shows up
        // in the plist entry at most.
        bool orientationInName = *image.idiom == Idiom::Pad || (*image.idiom == Idiom::Phone && image.subtype && *image.subtype == DeviceSubtype::Height736);
        if (image.orientation && orientationInName) {
            baseName += "-" + OrientationWord(*image.orientation);
        }
        if (image.subtype) {
            baseName += Convert::DeviceSubtypeSuffix(*image.subtype);
        }

        std::string source = launchImage->path() + "/" + *image.filename;
        std::string destination = compileOutput->root() + "/" + baseName + (image.scale ? Convert::ScaleSuffix(*image.scale) : std::string()) + Convert::IdiomSuffix(*image.idiom) + ".png";
        compileOutput->copies().emplace_back(source, destination);
        // Recorded already here, before the copy is made, so that the path appears in the
        // dependency info and the results.
        compileOutput->outputs().push_back(destination);

        if (image.minimumSystemVersion && image.minimumSystemVersion->major >= 7) {
            xcassets::Slot::SystemVersion const &version = *image.minimumSystemVersion;
            // Unlike in the file name, the parts are separated by dots and a missing patch is left
            // out: "8.0", not "800".
            std::string versionText = std::to_string(version.major) + "." + std::to_string(version.minor);
            if (version.patch) {
                versionText += "." + std::to_string(*version.patch);
            }
            std::unique_ptr<plist::Dictionary> entry = plist::Dictionary::New();
            entry->set("UILaunchImageMinimumOSVersion", plist::String::New(versionText));
            entry->set("UILaunchImageName", plist::String::New(baseName));
            if (image.orientation) {
                entry->set("UILaunchImageOrientation", plist::String::New(OrientationWord(*image.orientation)));
            }
            entry->set("UILaunchImageSize", plist::String::New("{" + std::to_string(size->width) + ", " + std::to_string(size->height) + "}"));
            launchImages->append(std::move(entry));
        } else {
            legacyImageSeen = true;
        }
    }

    if (legacyImageSeen) {
        // Uses the asset's plain name, without the version, orientation or subtype parts.
        SetLast(compileOutput->additionalInfo(), "UILaunchImageName", plist::String::New(name));
    }
    // An empty list is not stored, so a value set by an earlier launch image asset stays in place.
    if (!launchImages->empty()) {
        SetLast(compileOutput->additionalInfo(), "UILaunchImages", std::move(launchImages));
    }
    return true;
}
