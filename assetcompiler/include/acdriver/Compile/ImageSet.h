#ifndef acdriver_Compile_ImageSet_h
#define acdriver_Compile_ImageSet_h

#include <xcassets/Asset/ImageSet.h>

namespace libutil { class Filesystem; }

namespace acdriver {

class Result;

namespace Compile {

class Output;

/// Writes the images of an image set into the compiled catalogue: one facet
/// per set name and one rendition per image.
class ImageSet {
public:
    /// True when every image compiled; every image is tried. Without a
    /// compiled-catalogue writer (loose files) image sets are not written.
    static bool Compile(xcassets::Asset::ImageSet const *imageSet, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);

    /// One image; false, after an error entry for every cause but a missing
    /// idiom, when it cannot be compiled.
    static bool CompileAsset(xcassets::Asset::ImageSet const *imageSet, xcassets::Asset::ImageSet::Image const &image, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

}
}

#endif
