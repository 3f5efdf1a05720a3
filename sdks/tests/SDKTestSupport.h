#ifndef xcsdk_tests_SDKTestSupport_h
#define xcsdk_tests_SDKTestSupport_h

#include <libutil/MemoryFilesystem.h>
#include <pbxsetting/Level.h>

#include <string>
#include <utility>
#include <vector>

namespace sdktest {

/// An XML property list whose root dictionary holds `entries` (XML text of
/// alternating <key> and value elements).
std::string Plist(std::string const &entries);
/// "<key>key</key><string>value</string>".
std::string KeyString(std::string const &key, std::string const &value);
/// "<key>key</key>" followed by `value` (XML of any element).
std::string KeyValue(std::string const &key, std::string const &value);

/// A toolchain folder with a "ToolchainInfo.plist" of `entries`.
void AddToolchain(libutil::MemoryFilesystem *filesystem, std::string const &folder, std::string const &entries);
/// A platform folder with an "Info.plist" of `entries`.
void AddPlatform(libutil::MemoryFilesystem *filesystem, std::string const &folder, std::string const &entries);
/// An SDK folder with an "SDKSettings.plist" of `entries`.
void AddSDK(libutil::MemoryFilesystem *filesystem, std::string const &folder, std::string const &entries);

/// The names and raw (unexpanded) values of a level's settings, in order.
std::vector<std::pair<std::string, std::string>> RawSettings(pbxsetting::Level const &level);

}

#endif
