#ifndef xcsdk_Version_h
#define xcsdk_Version_h

#include <ext/optional.h>

#include <string>

namespace xcsdk {

/// The version of an SDK: its "Version" when it has one, else the number in
/// its canonical name ("iphoneos17.0" gives "17.0"). Empty when neither
/// gives one.
ext::optional<std::string> SDKVersion(ext::optional<std::string> const &version, ext::optional<std::string> const &canonicalName);

/// Whether version `a` is lower than `b`, comparing dot-separated numbers
/// ("9.3" is lower than "17.0"; "17" and "17.0" are equal). A missing version
/// is lower than every present one.
bool VersionLess(ext::optional<std::string> const &a, ext::optional<std::string> const &b);

}

#endif
