#ifndef builtin_infoPlistUtility_InfoPlist_h
#define builtin_infoPlistUtility_InfoPlist_h

#include <string>
#include <utility>

namespace libutil { class Filesystem; }
namespace pbxsetting { class Environment; }
namespace plist { class Dictionary; class Object; }

namespace builtin {
namespace infoPlistUtility {

/// Replaces the text of every string below `object` (dictionary values and
/// array elements, depth first; keys unchanged) by its expansion against
/// `environment`. Other values, and a null object, are left alone.
void ExpandBuildSettings(plist::Object *object, pbxsetting::Environment const &environment);

/// Sets the keys that describe the build environment ("DTCompiler" to
/// "DTSDKBuild" always, "MinimumOSVersion" and "UIDeviceFamily" when their
/// settings are not empty), each moved to the end of the key order.
void AddBuildEnvironment(plist::Dictionary *info, pbxsetting::Environment const &environment);

/// Writes the 8-byte PkgInfo file: the package type and signature of `info`
/// (each "????" unless a string of exactly 4 bytes). Returns (true, empty),
/// or (false, a message naming `path`) when the file was not written.
std::pair<bool, std::string> WritePkgInfo(libutil::Filesystem *filesystem, plist::Dictionary const *info, std::string const &path);

}
}

#endif
