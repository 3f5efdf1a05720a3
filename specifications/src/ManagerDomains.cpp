/*
 * Builds the tables of domain and path pairs that say where specifications are kept, and the list
 * of build rule files. Everything is made by joining strings onto a developer root or a platform
 * path, and the file system is not consulted, so a returned path need not exist. Several rows
 * share one domain name, which is why the results are ordered pair lists and not maps. The
 * functions share no state and can be called in any order.
 */
#include <pbxspec/Manager.h>

using pbxspec::Manager;

Manager::DomainPairs Manager::DefaultDomains(std::string const &developerRoot)
{
    // The ".." stays in the string unresolved: a root of "/X/Developer" gives
    // "/X/Developer/../PlugIns/Xcode3Core.ideplugin", a sibling of the root.
    std::string core = developerRoot + "/../PlugIns/Xcode3Core.ideplugin";
    std::string plugins = core + "/Contents/SharedSupport/Developer/Library/Xcode/Plug-ins";
    std::string embedded = developerRoot + "/../PlugIns/IDEiOSSupportCore.ideplugin/Contents/Resources";

    return {
        { "default", developerRoot + "/Library/Xcode/Specifications" },
        { "default", core + "/Contents/Frameworks" + "/" + "DevToolsCore.framework" },
        { "default", plugins + "/" + "Clang LLVM 1.0.xcplugin" },
        { "default", plugins + "/" + "Core Data.xcplugin" },
        { "default", plugins + "/" + "CoreBuildTasks.xcplugin" },
        { "default", plugins + "/" + "IBCompilerPlugin.xcplugin" },
        { "default", plugins + "/" + "Metal.xcplugin" },
        { "default", plugins + "/" + "SceneKit.xcplugin" },
        { "default", plugins + "/" + "SpriteKit.xcplugin" },
        { "default", plugins + "/" + "XCLanguageSupport.xcplugin" },
        { "embedded-shared", embedded + "/" + "Embedded-Shared.xcspec" },
        { "embedded", embedded + "/" + "Embedded-Device.xcspec" },
        { "embedded-simulator", embedded + "/" + "Embedded-Simulator.xcspec" },
    };
}

// Takes platform names mapped to platform paths. With only "iphoneos" present the result has four
// pairs: "iphoneos-shared", "iphoneos", "iphonesimulator", then "iphoneos" again for its
// Specifications directory.
Manager::DomainPairs Manager::PlatformDomains(std::unordered_map<std::string, std::string> const &platforms)
{
    struct Row {
        char const *device;
        char const *shared;
        char const *simulator;
        char const *tail;
    };
    static Row const rows[] = {
        { "iphoneos", "iphoneos-shared", "iphonesimulator", "/Developer/Library/Xcode/PrivatePlugIns/IDEiOSPlatformSupportCore.ideplugin/Contents/Resources" },
        { "appletvos", "appletvos-shared", "appletvsimulator", "/Developer/Library/Xcode/PrivatePlugIns/IDEAppleTVSupportCore.ideplugin/Contents/Resources" },
        { "watchos", "watchos-shared", "watchsimulator", "/Developer/Library/Xcode/PrivatePlugIns/IDEWatchSupportCore.ideplugin/Contents/Resources" },
    };

    DomainPairs result;
    for (Row const &row : rows) {
        // The device platform alone decides whether a row applies, and its path also serves the
        // simulator pair. A map with "iphonesimulator" but no "iphoneos" gets nothing from this
        // table.
        auto it = platforms.find(row.device);
        if (it == platforms.end()) {
            continue;
        }
        std::string resources = it->second + row.tail;
        result.push_back({ row.shared, resources + "/" + "Shared.xcspec" });
        result.push_back({ row.device, resources + "/" + "Device.xcspec" });
        result.push_back({ row.simulator, resources + "/" + "Simulator.xcspec" });
    }
    // These pairs follow the table's pairs, in the unspecified iteration order of the unordered
    // map.
    for (auto const &platform : platforms) {
        result.push_back({ platform.first, platform.second + "/Developer/Library/Xcode/Specifications" });
    }
    return result;
}

Manager::DomainPairs Manager::PlatformDependentDomains(std::string const &developerRoot)
{
    return {
        { "default", developerRoot + "/../PlugIns/Xcode3Core.ideplugin/Contents/SharedSupport/Developer/Library/Xcode/Plug-ins/XCWatchKit1Support.xcplugin" },
    };
}

std::vector<std::string> Manager::DeveloperBuildRules(std::string const &developerRoot)
{
    return {
        developerRoot + "/../PlugIns/Xcode3Core.ideplugin/Contents/Frameworks/DevToolsCore.framework/Resources/BuiltInBuildRules.plist",
        developerRoot + "/Library/Xcode/Specifications/BuiltInBuildRules.plist",
    };
}
