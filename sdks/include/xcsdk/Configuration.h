#ifndef xcsdk_Configuration_h
#define xcsdk_Configuration_h

#include <ext/optional.h>

#include <string>
#include <vector>

namespace libutil { class Filesystem; }
namespace process { class Context; class User; }

namespace xcsdk {

/// The optional SDK configuration file: further folders holding platforms
/// and toolchains, searched after the developer root's own folders. No file
/// means no configuration, not an empty one.
class Configuration {
private:
    std::vector<std::string> _extraPlatformsPaths;
    std::vector<std::string> _extraToolchainsPaths;

public:
    Configuration(std::vector<std::string> const &extraPlatformsPaths, std::vector<std::string> const &extraToolchainsPaths);

public:
    /// Folders searched for ".platform" entries ("ExtraPlatformsPaths").
    std::vector<std::string> const &extraPlatformsPaths() const { return _extraPlatformsPaths; }
    /// Folders searched for ".xctoolchain" entries ("ExtraToolchainsPaths").
    std::vector<std::string> const &extraToolchainsPaths() const { return _extraToolchainsPaths; }

public:
    /// The candidate configuration files in the order they are tried: the
    /// value of "XCSDK_CONFIGURATION_PATH" alone when it is set, otherwise the
    /// per-user file (when the user has a home folder) and the system file.
    static std::vector<std::string> DefaultPaths(process::User const *user, process::Context const *context);

    /// The configuration in the first candidate that can be read; later
    /// candidates are not tried. Empty when no candidate can be read, or the
    /// file read is empty, not a property list or not a dictionary. Values
    /// that do not fit are dropped; nothing is printed.
    static ext::optional<Configuration> Load(libutil::Filesystem const *filesystem, std::vector<std::string> const &paths);
};

}

#endif
