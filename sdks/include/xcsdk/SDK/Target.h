#ifndef xcsdk_SDK_Target_h
#define xcsdk_SDK_Target_h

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
class Platform;
class Product;
class Toolchain;

/// One SDK (a ".sdk" folder inside a platform's "Developer/SDKs"). Its
/// references to the manager and to its platform do not own; its toolchains
/// are shared with the manager.
class Target {
private:
    std::weak_ptr<Manager> _manager;
    std::weak_ptr<Platform> _platform;
    std::shared_ptr<Product> _product;
    std::vector<std::shared_ptr<Toolchain>> _toolchains;

private:
    std::string _path;
    std::string _bundleName;
    ext::optional<std::string> _canonicalName;
    ext::optional<std::string> _displayName;
    ext::optional<std::string> _minimalDisplayName;
    ext::optional<std::string> _version;
    ext::optional<bool> _isBaseSDK;
    ext::optional<std::string> _defaultDeploymentTarget;
    ext::optional<std::string> _maximumDeploymentTarget;
    ext::optional<pbxsetting::Level> _customProperties;
    ext::optional<pbxsetting::Level> _defaultProperties;
    ext::optional<std::vector<std::string>> _propertyConditionFallbackNames;
    ext::optional<std::string> _docSetFeedName;
    ext::optional<std::string> _docSetFeedURL;
    ext::optional<std::string> _minimumSupportedToolsVersion;
    ext::optional<std::vector<std::string>> _supportedBuildToolComponents;

public:
    Target();
    ~Target();

public:
    std::weak_ptr<Manager> const &manager() const { return _manager; }
    std::weak_ptr<Platform> const &platform() const { return _platform; }
    /// The product record; null when the SDK has none.
    std::shared_ptr<Product> const &product() const { return _product; }
    /// The toolchains named by "Toolchains" (unknown names stand for the
    /// default toolchain), or the default toolchain when the key is missing.
    std::vector<std::shared_ptr<Toolchain>> const &toolchains() const { return _toolchains; }

public:
    /// The canonical folder that holds the SDK's settings file.
    std::string const &path() const { return _path; }
    /// The SDK folder's own name, extension included.
    std::string const &bundleName() const { return _bundleName; }
    ext::optional<std::string> const &canonicalName() const { return _canonicalName; }
    ext::optional<std::string> const &displayName() const { return _displayName; }
    ext::optional<std::string> const &minimalDisplayName() const { return _minimalDisplayName; }
    ext::optional<std::string> const &version() const { return _version; }
    ext::optional<bool> const &isBaseSDK() const { return _isBaseSDK; }
    ext::optional<std::string> const &defaultDeploymentTarget() const { return _defaultDeploymentTarget; }
    ext::optional<std::string> const &maximumDeploymentTarget() const { return _maximumDeploymentTarget; }
    ext::optional<pbxsetting::Level> const &customProperties() const { return _customProperties; }
    ext::optional<pbxsetting::Level> const &defaultProperties() const { return _defaultProperties; }
    ext::optional<std::vector<std::string>> const &propertyConditionFallbackNames() const { return _propertyConditionFallbackNames; }
    ext::optional<std::string> const &docSetFeedName() const { return _docSetFeedName; }
    ext::optional<std::string> const &docSetFeedURL() const { return _docSetFeedURL; }
    ext::optional<std::string> const &minimumSupportedToolsVersion() const { return _minimumSupportedToolsVersion; }
    ext::optional<std::vector<std::string>> const &supportedBuildToolComponents() const { return _supportedBuildToolComponents; }

public:
    /// The SDK's own tool folders: always none.
    std::vector<std::string> executablePaths() const;
    /// The settings that describe the SDK (SDK_NAME, SDK_DIR,
    /// SDK_PRODUCT_BUILD_VERSION, TOOLCHAINS).
    pbxsetting::Level settings() const;

public:
    /// Fills the record from the dictionary and resolves its toolchains
    /// through the manager; key type errors are reported on standard error.
    /// Always true.
    bool parse(plist::Dictionary const *dict);

public:
    /// The SDK in the folder `path` ("SDKSettings.plist", else "Info.plist"),
    /// with its product record. Null (silently) when neither file can be read
    /// or the one read is not a dictionary property list.
    static std::shared_ptr<Target> Open(
        libutil::Filesystem const *filesystem,
        std::shared_ptr<Manager> const &manager,
        std::shared_ptr<Platform> const &platform,
        std::string const &path);
};

}
}

#endif
