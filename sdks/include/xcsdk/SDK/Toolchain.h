#ifndef xcsdk_SDK_Toolchain_h
#define xcsdk_SDK_Toolchain_h

#include <pbxsetting/Level.h>

#include <ext/optional.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }
namespace plist { class Dictionary; }

namespace xcsdk {
namespace SDK {

/// One installed toolchain (a ".xctoolchain" folder). Shared by the manager
/// and by every SDK that lists it.
class Toolchain {
private:
    std::string _path;
    std::string _name;
    ext::optional<std::string> _identifier;
    ext::optional<std::vector<std::string>> _aliases;
    ext::optional<std::string> _displayName;
    ext::optional<std::string> _shortDisplayName;
    ext::optional<std::string> _createdDate;
    ext::optional<std::string> _reportProblemURL;
    ext::optional<std::string> _bundleIdentifier;
    ext::optional<std::string> _version;
    ext::optional<int32_t> _compatibilityVersion;
    ext::optional<std::string> _compatibilityVersionDisplayString;
    ext::optional<bool> _providesSwiftVersion;
    ext::optional<pbxsetting::Level> _overrideBuildSettings;

public:
    Toolchain();
    ~Toolchain();

public:
    /// The canonical folder that holds the toolchain's settings file.
    std::string const &path() const { return _path; }
    /// The folder's name without its extension.
    std::string const &name() const { return _name; }
    ext::optional<std::string> const &identifier() const { return _identifier; }
    ext::optional<std::vector<std::string>> const &aliases() const { return _aliases; }
    ext::optional<std::string> const &displayName() const { return _displayName; }
    ext::optional<std::string> const &shortDisplayName() const { return _shortDisplayName; }
    ext::optional<std::string> const &createdDate() const { return _createdDate; }
    ext::optional<std::string> const &reportProblemURL() const { return _reportProblemURL; }
    ext::optional<std::string> const &bundleIdentifier() const { return _bundleIdentifier; }
    ext::optional<std::string> const &version() const { return _version; }
    /// The low 32 bits of "CompatibilityVersion".
    ext::optional<int32_t> const &compatibilityVersion() const { return _compatibilityVersion; }
    ext::optional<std::string> const &compatibilityVersionDisplayString() const { return _compatibilityVersionDisplayString; }
    ext::optional<bool> const &providesSwiftVersion() const { return _providesSwiftVersion; }
    ext::optional<pbxsetting::Level> const &overrideBuildSettings() const { return _overrideBuildSettings; }

public:
    /// The toolchain's tool folders.
    std::vector<std::string> executablePaths() const;

public:
    /// Fills the record from the dictionary; key errors and unread keys are
    /// reported on standard error. Always true.
    bool parse(plist::Dictionary const *dict);

public:
    /// The toolchain in the folder `path` ("ToolchainInfo.plist", else
    /// "Info.plist"). Null (silently) when neither file can be read or the
    /// one read is not a dictionary property list.
    static std::shared_ptr<Toolchain> Open(libutil::Filesystem const *filesystem, std::string const &path);

    /// The identifier of the default toolchain, "com.apple.dt.toolchain.XcodeDefault".
    static std::string const &DefaultIdentifier();
};

}
}

#endif
