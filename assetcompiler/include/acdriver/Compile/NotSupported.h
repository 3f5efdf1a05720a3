/*
 * Gives asset kinds without a real compiler the same static Compile signature that ImageSet has,
 * so calling code can treat them like the supported kinds. The classes hold no state: the asset
 * comes in by pointer and the outcome leaves through the Result and the return value. Since the
 * entry added is a warning, it does not make Result::success() false, and the false returned here
 * is not passed on by Asset::Compile, which returns true regardless.
 */
#ifndef acdriver_Compile_NotSupported_h
#define acdriver_Compile_NotSupported_h

namespace libutil { class Filesystem; }
namespace xcassets {
namespace Asset {
/* Forward declarations are enough because the signatures below use only pointers; a source file
   that reads an asset's members has to include that asset's own header. */
class BrandAssets;
class ComplicationSet;
class CubeTextureSet;
class DataSet;
class GCDashboardImage;
class GCLeaderboard;
class GCLeaderboardSet;
class IconSet;
class ImageStack;
class ImageStackLayer;
class MipmapSet;
class SpriteAtlas;
class Sticker;
class StickerPack;
class StickerSequence;
class StickersIconSet;
class TextureSet;
}
}

namespace acdriver {

class Result;

namespace Compile {

/* This is Compile::Output, the state of one compile run, not acdriver::Output, which holds the
   result document. */
class Output;

/*
 * Asset kinds this compiler does not write. Each one's Compile adds a
 * document warning "Not Implemented" naming the asset and returns false.
 */

class BrandAssets {
public:
    /* The parameter type must stay qualified: inside acdriver::Compile a bare BrandAssets names
       this class, not the asset model's. */
    static bool Compile(xcassets::Asset::BrandAssets const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class ComplicationSet {
public:
    static bool Compile(xcassets::Asset::ComplicationSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class CubeTextureSet {
public:
    static bool Compile(xcassets::Asset::CubeTextureSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class DataSet {
public:
    static bool Compile(xcassets::Asset::DataSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class GCDashboardImage {
public:
    static bool Compile(xcassets::Asset::GCDashboardImage const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class GCLeaderboard {
public:
    static bool Compile(xcassets::Asset::GCLeaderboard const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class GCLeaderboardSet {
public:
    static bool Compile(xcassets::Asset::GCLeaderboardSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

/* Distinct from AppIconSet, whose Compile plans file copies and returns true. */
class IconSet {
public:
    static bool Compile(xcassets::Asset::IconSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class ImageStack {
public:
    static bool Compile(xcassets::Asset::ImageStack const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class ImageStackLayer {
public:
    static bool Compile(xcassets::Asset::ImageStackLayer const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class MipmapSet {
public:
    static bool Compile(xcassets::Asset::MipmapSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class SpriteAtlas {
public:
    static bool Compile(xcassets::Asset::SpriteAtlas const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class Sticker {
public:
    static bool Compile(xcassets::Asset::Sticker const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class StickerPack {
public:
    static bool Compile(xcassets::Asset::StickerPack const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class StickerSequence {
public:
    static bool Compile(xcassets::Asset::StickerSequence const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

class StickersIconSet {
public:
    static bool Compile(xcassets::Asset::StickersIconSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

/* When a kind gains a real compiler in a header of its own, its class has to leave this one, or a
   source including both would define the class twice. */
class TextureSet {
public:
    static bool Compile(xcassets::Asset::TextureSet const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

}
}

#endif
