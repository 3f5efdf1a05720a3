#ifndef acdriver_Compile_AppIconSet_h
#define acdriver_Compile_AppIconSet_h

namespace xcassets { namespace Asset { class AppIconSet; } }

namespace acdriver {

class Result;

namespace Compile {

class Output;

/// Plans copies of an app icon set's files under derived names and adds
/// "CFBundleIcons" to the partial Info.plist.
class AppIconSet {
public:
    /// Always true.
    static bool Compile(xcassets::Asset::AppIconSet const *appIconSet, Output *compileOutput, Result *result);
};

}
}

#endif
