/*
 * Answers the requests that only look at installed SDKs: finding a tool, listing the SDKs and
 * printing version facts. Results go to stdout, messages to stderr, and each Run returns 0 or 1 as
 * the exit status. A run opens the SDK manager through OpenManager and, where one SDK is meant,
 * resolves it through FindSDK. Both helpers print their own message before they return null, so a
 * caller adds none and just returns 1. A version request without an SDK is answered before any
 * developer directory is looked for.
 */
#include <xcdriver/SDKActions.h>
#include <xcdriver/Options.h>
#include <xcsdk/Configuration.h>
#include <xcsdk/Environment.h>
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Product.h>
#include <xcsdk/SDK/Target.h>
#include <libutil/Filesystem.h>

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

using xcdriver::FindAction;
using xcdriver::ShowSDKsAction;
using xcdriver::VersionAction;
using xcdriver::Options;

namespace {

/* The SDK model of the developer directory, opened the way the build does. */
std::shared_ptr<xcsdk::SDK::Manager>
OpenManager(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem)
{
    ext::optional<std::string> developerRoot = xcsdk::Environment::DeveloperRoot(user, processContext, filesystem);
    if (!developerRoot) {
        fprintf(stderr, "error: unable to find developer dir\n");
        return nullptr;
    }

    // The loaded configuration is passed on as it comes, present or not: a failed load is no error
    // here. Only a missing developer root or a null manager ends the run.
    ext::optional<xcsdk::Configuration> configuration =
        xcsdk::Configuration::Load(filesystem, xcsdk::Configuration::DefaultPaths(user, processContext));
    std::shared_ptr<xcsdk::SDK::Manager> manager = xcsdk::SDK::Manager::Open(filesystem, *developerRoot, configuration);
    if (manager == nullptr) {
        fprintf(stderr, "error: unable to open developer directory\n");
        return nullptr;
    }
    return manager;
}

std::shared_ptr<xcsdk::SDK::Target>
FindSDK(xcsdk::SDK::Manager const &manager, libutil::Filesystem const *filesystem, std::string const &name)
{
    std::shared_ptr<xcsdk::SDK::Target> target = manager.findTarget(filesystem, name);
    if (target == nullptr) {
        fprintf(stderr, "error: cannot find sdk '%s'\n", name.c_str());
    }
    return target;
}

using Facts = std::vector<std::pair<std::string, std::string>>;

// Collects what is known of an SDK as a list of pairs instead of a map, so that printing keeps the
// order of insertion: version and path, then platform, then product. An optional value that is
// absent adds no pair, so it shows as a missing line and not as an empty one.
Facts SDKFacts(xcsdk::SDK::Target const &target)
{
    Facts facts;
    auto add = [&](char const *key, ext::optional<std::string> const &value) {
        if (value) {
            facts.emplace_back(key, *value);
        }
    };

    add("SDKVersion", target.version());
    facts.emplace_back("Path", target.path());
    // The SDK's link to its platform does not own it, so the locked pointer keeps the platform
    // alive for this block. If the platform is gone, both platform facts are left out.
    if (std::shared_ptr<xcsdk::SDK::Platform> platform = target.platform().lock()) {
        add("PlatformVersion", platform->version());
        facts.emplace_back("PlatformPath", platform->path());
    }
    if (std::shared_ptr<xcsdk::SDK::Product> const &product = target.product()) {
        add("ProductBuildVersion", product->buildVersion());
        add("ProductCopyright", product->copyright());
        add("ProductName", product->name());
        add("ProductUserVisibleVersion", product->userVisibleVersion());
        add("ProductVersion", product->version());
    }
    return facts;
}

}

int FindAction::
Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options)
{
    std::shared_ptr<xcsdk::SDK::Manager> manager = OpenManager(user, processContext, filesystem);
    if (manager == nullptr) {
        return 1;
    }

    // Without -sdk the name "macosx" is looked up. This comes before either find option is
    // examined, so an SDK that cannot be found fails the run even for a library request.
    std::shared_ptr<xcsdk::SDK::Target> target = FindSDK(*manager, filesystem, options.sdk.value_or("macosx"));
    if (target == nullptr) {
        return 1;
    }

    // An executable takes precedence when both find options are set. Its search paths depend on
    // the platform, the SDK and the SDK's toolchains together, so another -sdk can give another
    // path for the same tool name.
    if (options.findExecutable) {
        std::vector<std::string> paths = manager->executablePaths(target->platform().lock(), target, target->toolchains());
        ext::optional<std::string> executable = filesystem->findExecutable(*options.findExecutable, paths);
        if (!executable) {
            fprintf(stderr, "error: '%s' not found\n", options.findExecutable->c_str());
            return 1;
        }
        fprintf(stdout, "%s\n", executable->c_str());
        return 0;
    }

    if (options.findLibrary) {
        fprintf(stderr, "warning: finding libraries is not supported\n");
        return 0;
    }

    fprintf(stderr, "error: unknown find option\n");
    return 1;
}

int ShowSDKsAction::
Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options)
{
    std::shared_ptr<xcsdk::SDK::Manager> manager = OpenManager(user, processContext, filesystem);
    if (manager == nullptr) {
        return 1;
    }

    for (std::shared_ptr<xcsdk::SDK::Platform> const &platform : manager->platforms()) {
        fprintf(stdout, "%s SDKs:\n", platform->description().value_or(platform->name()).c_str());
        for (std::shared_ptr<xcsdk::SDK::Target> const &target : platform->targets()) {
            // Both names fall back to the bundle name, so neither column of a row is left without
            // a text when the SDK lacks one of them.
            std::string display = target->displayName().value_or(target->bundleName());
            std::string canonical = target->canonicalName().value_or(target->bundleName());
            // The display name is padded on the right to 32 columns: a name of 10 characters is
            // followed by 22 spaces. A longer name is not cut.
            fprintf(stdout, "\t%-32s-sdk %s\n", display.c_str(), canonical.c_str());
        }
        fprintf(stdout, "\n");
    }
    return 0;
}

int VersionAction::
Run(process::User const *user, process::Context const *processContext, libutil::Filesystem const *filesystem, Options const &options)
{
    if (!options.sdk) {
        fprintf(stdout, "zendrel version 0.1\n");
        fprintf(stdout, "Build version 1\n");
        return 0;
    }

    std::shared_ptr<xcsdk::SDK::Manager> manager = OpenManager(user, processContext, filesystem);
    if (manager == nullptr) {
        return 1;
    }
    std::shared_ptr<xcsdk::SDK::Target> target = FindSDK(*manager, filesystem, *options.sdk);
    if (target == nullptr) {
        return 1;
    }

    Facts facts = SDKFacts(*target);
    // Bare words on the command line are collected as actions, and here they name the facts
    // wanted. With none, a heading and every fact are printed with keys; with some, only the
    // matching values are.
    if (options.actions.empty()) {
        fprintf(stdout, "%s - %s (%s)\n",
            target->bundleName().c_str(),
            target->displayName().value_or(target->bundleName()).c_str(),
            target->canonicalName().value_or(target->bundleName()).c_str());
        for (auto const &fact : facts) {
            fprintf(stdout, "%s: %s\n", fact.first.c_str(), fact.second.c_str());
        }
        fprintf(stdout, "\n");
        return 0;
    }

    // Items are answered in the order given, by exact comparison with the keys. An unknown key
    // prints nothing and leaves the status at 0: "SDKVersion NoSuchKey" for an SDK of version 14.2
    // prints the single line "14.2".
    for (std::string const &item : options.actions) {
        for (auto const &fact : facts) {
            if (fact.first == item) {
                fprintf(stdout, "%s\n", fact.second.c_str());
                break;
            }
        }
    }
    return 0;
}
