#ifndef xcsdk_SDK_Platform_h
#define xcsdk_SDK_Platform_h

#include <pbxsetting/Level.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }
namespace plist { class Dictionary; }

namespace xcsdk {
namespace SDK {

class Manager;
class PlatformVersion;
class Target;

/// One installed platform (a ".platform" folder): its "Info.plist", its
/// version record and its SDKs. It owns its SDKs; its reference to the
/// manager does not own.
class Platform {
private:
    std::weak_ptr<Manager> _manager;
    std::shared_ptr<PlatformVersion> _platformVersion;
    std::vector<std::shared_ptr<Target>> _targets;

private:
    std::string _path;
    std::string _name;
    ext::optional<std::string> _identifier;
    ext::optional<std::string> _description;
    ext::optional<std::string> _type;
    ext::optional<std::string> _icon;
    ext::optional<std::string> _version;
    ext::optional<std::string> _familyIdentifier;
    ext::optional<std::string> _familyName;
    ext::optional<pbxsetting::Level> _defaultProperties;
    ext::optional<pbxsetting::Level> _overrideProperties;
    ext::optional<pbxsetting::Level> _additionalInfo;
    ext::optional<std::string> _minimumSDKVersion;
    ext::optional<bool> _isDeploymentPlatform;
    std::unique_ptr<plist::Dictionary> _defaultDebuggerSettings;
    ext::optional<std::string> _runtimeSystemSpecification;

public:
    Platform();
    ~Platform();

public:
    std::weak_ptr<Manager> const &manager() const { return _manager; }
    /// The record of "version.plist"; null when there is none.
    std::shared_ptr<PlatformVersion> const &platformVersion() const { return _platformVersion; }
    /// The SDKs, one per SDK folder (entries that link to one folder give one
    /// SDK), canonical names ascending bytewise (SDKs without one first).
    std::vector<std::shared_ptr<Target>> const &targets() const { return _targets; }

public:
    /// The canonical folder that holds the platform's "Info.plist".
    std::string const &path() const { return _path; }
    /// "Name"; empty when missing.
    std::string const &name() const { return _name; }
    ext::optional<std::string> const &identifier() const { return _identifier; }
    ext::optional<std::string> const &description() const { return _description; }
    ext::optional<std::string> const &type() const { return _type; }
    ext::optional<std::string> const &icon() const { return _icon; }
    ext::optional<std::string> const &version() const { return _version; }
    ext::optional<std::string> const &familyIdentifier() const { return _familyIdentifier; }
    ext::optional<std::string> const &familyName() const { return _familyName; }
    ext::optional<pbxsetting::Level> const &defaultProperties() const { return _defaultProperties; }
    ext::optional<pbxsetting::Level> const &overrideProperties() const { return _overrideProperties; }
    ext::optional<pbxsetting::Level> const &additionalInfo() const { return _additionalInfo; }
    ext::optional<std::string> const &minimumSDKVersion() const { return _minimumSDKVersion; }
    ext::optional<bool> const &isDeploymentPlatform() const { return _isDeploymentPlatform; }
    /// A copy of "DefaultDebuggerSettings"; null when missing.
    plist::Dictionary const *defaultDebuggerSettings() const { return _defaultDebuggerSettings.get(); }
    ext::optional<std::string> const &runtimeSystemSpecification() const { return _runtimeSystemSpecification; }

public:
    /// The platform's tool folders.
    std::vector<std::string> executablePaths() const;
    /// The settings that describe the platform (PLATFORM_NAME, its folders,
    /// the deployment-target setting names, SUPPORTED_PLATFORMS, ...).
    pbxsetting::Level settings() const;

public:
    /// Fills the record from the dictionary; key errors and unread keys are
    /// reported on standard error. Always true.
    bool parse(plist::Dictionary const *dict);

public:
    /// The platform in the folder `path`, with its version record and SDKs.
    /// Null (silently) when "Info.plist" cannot be read or is not a
    /// dictionary property list.
    static std::shared_ptr<Platform>
    Open(libutil::Filesystem const *filesystem, std::shared_ptr<Manager> const &manager, std::string const &path);
};

}
}

#endif
