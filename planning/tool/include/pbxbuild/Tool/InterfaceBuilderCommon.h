#ifndef pbxbuild_Tool_InterfaceBuilderCommon_h
#define pbxbuild_Tool_InterfaceBuilderCommon_h

#include <pbxsetting/Environment.h>
#include <pbxsetting/Setting.h>

#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// What the Interface Builder and asset-catalogue compiles share: the
/// devices their resources are for and the oldest system they must run on.
class InterfaceBuilderCommon {
public:
    InterfaceBuilderCommon() = delete;

public:
    /// The device names of a targeted device family ("1,2" gives "iphone",
    /// "ipad"); macOS always gives "mac". Pieces other than the four known
    /// digits are skipped.
    static std::vector<std::string> TargetedDeviceNames(std::string const &platformName, std::string const &targetedDeviceFamily);

    /// `RESOURCES_TARGETED_DEVICE_FAMILY`: the device names of the settings'
    /// platform and family, as one list.
    static pbxsetting::Setting TargetedDeviceSetting(pbxsetting::Environment const &environment);

    /// "--minimum-deployment-target" and the deployment target, when the
    /// setting that `DEPLOYMENT_TARGET_SETTING_NAME` names has a value.
    static std::vector<std::string> DeploymentTargetArguments(pbxsetting::Environment const &environment);
};

}
}

#endif
