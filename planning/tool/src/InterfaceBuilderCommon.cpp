/*
 * Turns platform and deployment settings into the forms the Interface Builder tools take: a device
 * list and a minimum version argument.
 */
#include <pbxbuild/Tool/InterfaceBuilderCommon.h>

#include <pbxsetting/Type.h>

using pbxbuild::Tool::InterfaceBuilderCommon;

std::vector<std::string> InterfaceBuilderCommon::
TargetedDeviceNames(std::string const &platformName, std::string const &targetedDeviceFamily)
{
    if (platformName == "macosx") {
        return { "mac" };
    }

    std::vector<std::string> names;
    // Walks the comma-separated list: "1,2" gives the piece "1" (iphone), moves start to 2, then
    // gives "2" (ipad) and ends. Pieces are compared whole, so an unknown number, an empty piece
    // or one with a space adds nothing. Order and repeats are kept.
    size_t start = 0;
    while (true) {
        size_t end = targetedDeviceFamily.find(',', start);
        std::string piece = targetedDeviceFamily.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (piece == "1") {
            names.push_back("iphone");
        } else if (piece == "2") {
            names.push_back("ipad");
        } else if (piece == "3") {
            names.push_back("tv");
        } else if (piece == "4") {
            names.push_back("watch");
        }
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return names;
}

pbxsetting::Setting InterfaceBuilderCommon::
TargetedDeviceSetting(pbxsetting::Environment const &environment)
{
    std::vector<std::string> names = TargetedDeviceNames(environment.resolve("PLATFORM_NAME"), environment.resolve("TARGETED_DEVICE_FAMILY"));
    return pbxsetting::Setting::Create("RESOURCES_TARGETED_DEVICE_FAMILY", pbxsetting::Type::FormatList(names));
}

std::vector<std::string> InterfaceBuilderCommon::
DeploymentTargetArguments(pbxsetting::Environment const &environment)
{
    std::string settingName = environment.resolve("DEPLOYMENT_TARGET_SETTING_NAME");
    if (settingName.empty()) {
        return { };
    }
    // A lookup in two steps: the first setting holds the name of the second. If it is
    // IPHONEOS_DEPLOYMENT_TARGET and that is 9.0, the result is "--minimum-deployment-target",
    // "9.0".
    std::string deploymentTarget = environment.resolve(settingName);
    if (deploymentTarget.empty()) {
        return { };
    }
    return { "--minimum-deployment-target", deploymentTarget };
}
