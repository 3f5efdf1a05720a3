#ifndef acdriver_Compile_LaunchImage_h
#define acdriver_Compile_LaunchImage_h

namespace xcassets { namespace Asset { class LaunchImage; } }

namespace acdriver {

class Result;

namespace Compile {

class Output;

/// Plans copies of a launch-image set's files under derived names and adds
/// "UILaunchImages" and "UILaunchImageName" to the partial Info.plist.
class LaunchImage {
public:
    /// Always true.
    static bool Compile(xcassets::Asset::LaunchImage const *launchImage, Output *compileOutput, Result *result);
};

}
}

#endif
