/*
 * Assembles what a build needs before its targets are looked at: the developer folder, the
 * specification catalogue, the SDKs and the base settings. The steps depend on each other: the
 * developer folder locates the specifications and SDKs, and platform specification domains can be
 * registered only once the SDK manager has listed the platforms. The build system is looked up
 * after the domains are in, and its default settings begin the base environment.
 */
#include <pbxbuild/Build/Environment.h>

#include <libutil/Filesystem.h>
#include <pbxsetting/DefaultSettings.h>
#include <process/Context.h>
#include <xcsdk/Configuration.h>
#include <xcsdk/Environment.h>
#include <xcsdk/SDK/Platform.h>

#include <cstdio>
#include <unordered_map>

namespace pbxbuild {
namespace Build {

Environment::Environment(
    std::shared_ptr<pbxspec::Manager> const &specManager,
    std::shared_ptr<xcsdk::SDK::Manager> const &sdkManager,
    pbxsetting::Environment const &baseEnvironment,
    std::vector<std::string> const &executablePaths) :
    _specManager(specManager),
    _sdkManager(sdkManager),
    _baseEnvironment(baseEnvironment),
    _executablePaths(executablePaths)
{
}

// A failure that ends the setup prints an error line here and returns nothing. processContext and
// filesystem are dereferenced and must not be null.
ext::optional<Environment>
Environment::Default(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem)
{
    ext::optional<std::string> developerRoot = xcsdk::Environment::DeveloperRoot(user, processContext, filesystem);
    if (!developerRoot) {
        fprintf(stderr, "error: couldn't find developer dir\n");
        return ext::nullopt;
    }

    std::shared_ptr<pbxspec::Manager> specManager = pbxspec::Manager::Create();
    if (specManager == nullptr) {
        fprintf(stderr, "error: couldn't create spec manager\n");
        return ext::nullopt;
    }

    for (std::string const &path : pbxspec::Manager::DeveloperBuildRules(*developerRoot)) {
        // A rules file that can't be read is passed over, but one that is readable and fails to
        // register ends the setup.
        if (!filesystem->isReadable(path)) {
            continue;
        }
        if (!specManager->registerBuildRules(filesystem, path)) {
            fprintf(stderr, "error: couldn't register build rules\n");
            return ext::nullopt;
        }
    }

    specManager->registerDomains(filesystem, pbxspec::Manager::DefaultDomains(*developerRoot));

    ext::optional<xcsdk::Configuration> configuration =
        xcsdk::Configuration::Load(filesystem, xcsdk::Configuration::DefaultPaths(user, processContext));
    // An absent configuration is passed on unchecked rather than treated as an error here.
    std::shared_ptr<xcsdk::SDK::Manager> sdkManager = xcsdk::SDK::Manager::Open(filesystem, *developerRoot, configuration);
    if (sdkManager == nullptr) {
        fprintf(stderr, "error: couldn't create SDK manager\n");
        return ext::nullopt;
    }

    std::unordered_map<std::string, std::string> platforms;
    for (std::shared_ptr<xcsdk::SDK::Platform> const &platform : sdkManager->platforms()) {
        // If two platforms share a name, the path of the first is kept.
        platforms.emplace(platform->name(), platform->path());
    }
    specManager->registerDomains(filesystem, pbxspec::Manager::PlatformDomains(platforms));
    specManager->registerDomains(filesystem, pbxspec::Manager::PlatformDependentDomains(*developerRoot));

    pbxspec::PBX::BuildSystem::shared_ptr buildSystem = specManager->buildSystem("com.apple.build-system.core", { "default" });
    if (buildSystem == nullptr) {
        fprintf(stderr, "error: couldn't create build system\n");
        return ext::nullopt;
    }

    pbxsetting::Environment baseEnvironment;
    baseEnvironment.insertBack(buildSystem->defaultSettings(), true);
    baseEnvironment.insertBack(sdkManager->computedSettings(), false);
    for (pbxsetting::Level const &level : pbxsetting::DefaultSettings::Levels(user, processContext)) {
        baseEnvironment.insertBack(level, false);
    }

    // These are the process's own search folders; a target's environment puts its SDK, platform,
    // toolchain and developer folders ahead of them.
    return Environment(specManager, sdkManager, baseEnvironment, processContext->executableSearchPaths());
}

}
}
