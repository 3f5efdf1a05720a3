#ifndef acdriver_Compile_Asset_h
#define acdriver_Compile_Asset_h

namespace libutil { class Filesystem; }
namespace xcassets { namespace Asset { class Asset; } }

namespace acdriver {

class Result;

namespace Compile {

class Output;

/// Compiles any asset by its kind, and the children of the kinds that hold
/// other assets.
class Asset {
public:
    /// Always true: the kinds' own results only show in the diagnostics.
    static bool Compile(xcassets::Asset::Asset const *asset, libutil::Filesystem *filesystem, Output *compileOutput, Result *result);
};

}
}

#endif
