/*
 * Finding a developer tool. The folders searched are the SDK's, its
 * platform's, each toolchain's and the developer directory's own, then PATH.
 * The system's "/usr/bin" is taken out of that list on purpose: a tool that
 * only the system has must not stand in for the developer directory's. When
 * it was taken out and the tool is still missing, the folders of the
 * developer directory that the system's selection links point at are tried
 * instead.
 */

#include "ToolFinder.h"

#include "Options.h"
#include "Usage.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <pbxsetting/Type.h>
#include <process/Context.h>
#include <process/Launcher.h>
#include <process/MemoryContext.h>
#include <xcsdk/Configuration.h>
#include <xcsdk/Environment.h>
#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Product.h>
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Toolchain.h>

#include <algorithm>

using xcsdk::SDK::Manager;
using xcsdk::SDK::Platform;
using xcsdk::SDK::Target;
using xcsdk::SDK::Toolchain;

namespace {

// SystemDeveloperPaths tries these links in this order, so folders from the first come ahead of
// those from the second.
char const *const kSystemDeveloperDirs[] = {
    "/private/var/select/developer_dir",
    "/private/var/db/xcode_select_link",
};

/* What the command line and the environment settle between them. */
struct Inputs {
    ext::optional<std::string> toolchain;
    ext::optional<std::string> sdk;
    bool verbose = false;
    bool log = false;
};

bool
Set(ext::optional<bool> const &flag)
{
    return flag.value_or(false);
}

Inputs
SettleInputs(toolfetch::Options const &options, process::Context const *context, std::ostream &err)
{
    Inputs inputs;
    // The option wins over the variable. Both sources are merged here, so code that must know
    // whether the option itself was typed has to ask options instead, as ChooseSDK does.
    inputs.toolchain = options.toolchain() ? options.toolchain() : context->environmentVariable("TOOLCHAINS");
    inputs.sdk = options.sdk() ? options.sdk() : context->environmentVariable("SDKROOT");
    /* Only whether these variables exist counts, even with an empty value. */
    inputs.verbose = options.verbose() ? *options.verbose() : bool(context->environmentVariable("toolfetch_verbose"));
    inputs.log = options.log() ? *options.log() : bool(context->environmentVariable("toolfetch_log"));
    if (Set(options.noCache()) || context->environmentVariable("toolfetch_nocache") || Set(options.killCache())) {
        err << "warning: cache options not implemented\n";
    }
    return inputs;
}

// ChooseSDK uses this to decide whether a missing SDK is an error. A new query in ShowSDKFact must
// be added here too, or it could be passed over without a message when there is no SDK.
bool
WantsSDKFact(toolfetch::Options const &options)
{
    return Set(options.showSDKPath()) || Set(options.showSDKVersion()) || Set(options.showSDKBuildVersion()) ||
           Set(options.showSDKPlatformPath()) || Set(options.showSDKPlatformVersion());
}

/* The SDK to use: none with an explicit toolchain option, else the named one,
 * else the default "macosx" when there is one. False after an error line. */
bool
ChooseSDK(
    libutil::Filesystem const *filesystem,
    Manager const &manager,
    toolfetch::Options const &options,
    Inputs const &inputs,
    std::ostream &err,
    std::shared_ptr<Target> *sdk)
{
    std::string const defaultName = "macosx";
    bool required = WantsSDKFact(options);

    // The option is tested, not inputs.toolchain: a toolchain named only through TOOLCHAINS still
    // lets an SDK be chosen, while "--toolchain X" leaves *sdk null even if SDKROOT is set.
    if (options.toolchain()) {
        if (required) {
            /* An SDK fact cannot come from an SDK that is not chosen. */
            err << "error: no sdk is used when a toolchain is given\n";
            return false;
        }
        if (inputs.verbose) {
            err << "verbose: not using any SDK\n";
        }
        return true;
    }

    if (inputs.sdk) {
        *sdk = manager.findTarget(filesystem, *inputs.sdk);
        // A named SDK must exist, whether the name came from the option or from SDKROOT; the
        // default is not tried in its place.
        if (*sdk == nullptr) {
            err << "error: unable to find sdk: '" << *inputs.sdk << "'\n";
            return false;
        }
    } else {
        *sdk = manager.findTarget(filesystem, defaultName);
        // A missing default is tolerated unless a fact was asked for. *sdk is then null, and the
        // toolchains have to come from inputs.toolchain.
        if (*sdk == nullptr && required) {
            err << "error: unable to find default sdk: '" << defaultName << "'\n";
            return false;
        }
    }

    if (inputs.verbose) {
        if (*sdk == nullptr) {
            err << "verbose: not using any SDK\n";
        } else {
            std::string name = (*sdk)->canonicalName() ? *(*sdk)->canonicalName() : (*sdk)->bundleName();
            err << "verbose: using sdk '" << name << "': " << (*sdk)->path() << "\n";
        }
    }
    return true;
}

/* Prints the SDK fact asked for. Empty when none was asked for; else the
 * exit status. */
ext::optional<int>
ShowSDKFact(toolfetch::Options const &options, Target const &sdk, std::ostream &out, std::ostream &err)
{
    std::shared_ptr<Platform> platform = sdk.platform().lock();

    // The first match in this chain wins: with both --show-sdk-version and --show-sdk-path, only
    // the path is printed, whatever their order on the command line.
    if (Set(options.showSDKPath())) {
        out << sdk.path() << "\n";
        return 0;
    } else if (Set(options.showSDKVersion())) {
        // An SDK without a version prints an empty line and still counts as success, unlike a
        // missing product or platform below.
        out << sdk.version().value_or(std::string()) << "\n";
        return 0;
    } else if (Set(options.showSDKBuildVersion())) {
        if (sdk.product() == nullptr) {
            err << "error: sdk has no build version\n";
            return -1;
        }
        out << sdk.product()->buildVersion().value_or(std::string()) << "\n";
        return 0;
    } else if (Set(options.showSDKPlatformPath()) || Set(options.showSDKPlatformVersion())) {
        if (platform == nullptr) {
            err << "error: sdk has no platform\n";
            return -1;
        }
        if (Set(options.showSDKPlatformPath())) {
            out << platform->path() << "\n";
        } else {
            out << platform->version().value_or(std::string()) << "\n";
        }
        return 0;
    }
    return ext::nullopt;
}

/* The toolchains named by the toolchain text (unknown names skipped), else
 * the SDK's. False after an error line. */
bool
ChooseToolchains(
    libutil::Filesystem const *filesystem,
    Manager const &manager,
    Inputs const &inputs,
    std::shared_ptr<Target> const &sdk,
    std::ostream &err,
    std::vector<std::shared_ptr<Toolchain>> *toolchains)
{
    // The text replaces the SDK's toolchains and is not added to them. If it names A and B and
    // only A is found, the result is A alone; if neither is found, the choice fails even when an
    // SDK could supply toolchains.
    if (inputs.toolchain) {
        for (std::string const &word : pbxsetting::Type::ParseList(*inputs.toolchain)) {
            if (std::shared_ptr<Toolchain> toolchain = manager.findToolchain(filesystem, word)) {
                toolchains->push_back(toolchain);
            }
        }
        if (toolchains->empty()) {
            err << "error: unable to find toolchains in '" << *inputs.toolchain << "'\n";
            return false;
        }
    } else if (sdk != nullptr) {
        *toolchains = sdk->toolchains();
    }

    // The list can be empty here only when no text was given: either there is no SDK or it lists
    // no toolchains.
    if (toolchains->empty()) {
        err << "error: unable to find any toolchains\n";
        return false;
    }

    if (inputs.verbose) {
        err << "verbose: using toolchain(s):";
        for (std::shared_ptr<Toolchain> const &toolchain : *toolchains) {
            if (toolchain->identifier()) {
                err << " '" << *toolchain->identifier() << "'";
            }
        }
        err << "\n";
    }
    return true;
}

/* The developer directory's own tool folders, found through the system's
 * selection links. */
std::vector<std::string>
SystemDeveloperPaths(libutil::Filesystem const *filesystem)
{
    std::vector<std::string> paths;
    for (char const *link : kSystemDeveloperDirs) {
        if (!filesystem->exists(link)) {
            continue;
        }
        ext::optional<std::string> target = filesystem->readSymbolicLink(link);
        if (!target) {
            continue;
        }
        // A link to /Dev gives /Dev/usr/bin, then
        // /Dev/Toolchains/XcodeDefault.xctoolchain/usr/bin; a folder that does not exist is
        // dropped.
        for (char const *suffix : { "/usr/bin", "/Toolchains/XcodeDefault.xctoolchain/usr/bin" }) {
            std::string path = *target + suffix;
            if (filesystem->exists(path)) {
                paths.push_back(libutil::FSUtil::NormalizePath(path));
            }
        }
    }
    return paths;
}

// Searches one list, built from the manager's folders followed by the context's, so the folders of
// the SDK and the toolchains stand ahead of PATH. The result is empty when neither that list nor
// the fallback has the tool.
ext::optional<std::string>
FindTool(
    libutil::Filesystem const *filesystem,
    process::Context const *context,
    Manager const &manager,
    std::shared_ptr<Target> const &sdk,
    std::vector<std::shared_ptr<Toolchain>> const &toolchains,
    std::string const &tool)
{
    std::shared_ptr<Platform> platform = (sdk != nullptr ? sdk->platform().lock() : nullptr);
    std::vector<std::string> paths = manager.executablePaths(platform, sdk, toolchains);
    std::vector<std::string> const searchPaths = context->executableSearchPaths();
    paths.insert(paths.end(), searchPaths.begin(), searchPaths.end());

    auto removed = std::remove(paths.begin(), paths.end(), std::string("/usr/bin"));
    // This must be worked out before the erase, which invalidates the iterator. From {/S/usr/bin,
    // /usr/bin, /bin}, two entries are kept, so removed points at the third and the flag is true.
    bool removedSystemFolder = (removed != paths.end());
    paths.erase(removed, paths.end());

    ext::optional<std::string> found = filesystem->findExecutable(tool, paths);
    // The fallback is for a tool that may have been lost along with /usr/bin. If that folder was
    // not in the list, nothing was taken away and the first answer stands.
    if (!found && removedSystemFolder) {
        found = filesystem->findExecutable(tool, SystemDeveloperPaths(filesystem));
    }
    return found;
}

// Gives back the tool's own status, or -1 when it could not be launched. options.tool() must be
// set, since the error message reads it; Run checks that first.
int
RunTool(
    libutil::Filesystem *filesystem,
    process::Context const *context,
    process::Launcher *launcher,
    toolfetch::Options const &options,
    Inputs const &inputs,
    std::shared_ptr<Target> const &sdk,
    std::string const &path,
    std::ostream &out,
    std::ostream &err)
{
    // This is a copy, so setting SDKROOT changes only the tool's environment. The tool sees the
    // path of the chosen SDK even if SDKROOT held a name; without an SDK the variable passes
    // through unchanged.
    std::unordered_map<std::string, std::string> environment = context->environmentVariables();
    if (sdk != nullptr) {
        environment["SDKROOT"] = sdk->path();
        if (inputs.log) {
            out << "env SDKROOT=" << sdk->path() << " " << path << "\n";
        }
    }
    if (inputs.verbose) {
        err << "verbose: executing tool: " << path << "\n";
    }

    /* The tool shares our output streams: what we wrote comes first. */
    out.flush();
    err.flush();

    process::MemoryContext toolContext(path, context->currentDirectory(), options.args(), environment);
    ext::optional<int> status = launcher->launch(filesystem, &toolContext);
    if (!status) {
        err << "error: unable to execute tool '" << *options.tool() << "'\n";
        return -1;
    }
    return *status;
}

}

// The order of the steps matters, because later ones use earlier results: options, inputs,
// developer root, manager, SDK, toolchains, tool path. A step that fails reports on err and ends
// the run, so the code after it can rely on its result.
int toolfetch::
Run(
    libutil::Filesystem *filesystem,
    process::User const *user,
    process::Context const *context,
    process::Launcher *launcher,
    std::ostream &out,
    std::ostream &err)
{
    Options options;
    std::pair<bool, std::string> parsed = options.parseArguments(context->commandLineArguments());
    if (!parsed.first) {
        return Help(err, parsed.second);
    }

    // Help and version are answered before the developer root is looked up, so they work without
    // one. When a tool is named, both flags are ignored and the tool is handled as usual.
    if (!options.tool()) {
        if (Set(options.help())) {
            return Help(err, std::string());
        } else if (Set(options.version())) {
            out << "toolfetch version 1 (zendrel)\n";
            return 0;
        }
    }

    Inputs inputs = SettleInputs(options, context, err);

    ext::optional<std::string> developerRoot = xcsdk::Environment::DeveloperRoot(user, context, filesystem);
    if (!developerRoot) {
        err << "error: unable to find developer root\n";
        return -1;
    }
    ext::optional<xcsdk::Configuration> configuration =
        xcsdk::Configuration::Load(filesystem, xcsdk::Configuration::DefaultPaths(user, context));
    std::shared_ptr<Manager> manager = Manager::Open(filesystem, *developerRoot, configuration);
    if (manager == nullptr) {
        err << "error: unable to load manager from '" << *developerRoot << "'\n";
        return -1;
    }
    if (inputs.verbose) {
        err << "verbose: using developer root '" << manager->path() << "'\n";
    }

    std::shared_ptr<Target> sdk;
    // The SDK comes before the toolchains because ChooseToolchains may take them from it.
    if (!ChooseSDK(filesystem, *manager, options, inputs, err, &sdk)) {
        return -1;
    }
    // When a fact was asked for, ChooseSDK has already failed if there is no SDK, so a null sdk
    // here means that no fact is waiting to be printed.
    if (sdk != nullptr) {
        if (ext::optional<int> status = ShowSDKFact(options, *sdk, out, err)) {
            return *status;
        }
    }

    // This check waits until here because an SDK fact needs no tool: "--show-sdk-path" alone has
    // already returned above.
    if (!options.tool()) {
        return Help(err, "no tool provided");
    }

    std::vector<std::shared_ptr<Toolchain>> toolchains;
    if (!ChooseToolchains(filesystem, *manager, inputs, sdk, err, &toolchains)) {
        return -1;
    }

    ext::optional<std::string> path = FindTool(filesystem, context, *manager, sdk, toolchains, *options.tool());
    if (!path) {
        err << "error: tool '" << *options.tool() << "' not found\n";
        return 1;
    }
    if (inputs.verbose) {
        err << "verbose: resolved tool '" << *options.tool() << "' to: " << *path << "\n";
    }

    // Verbose lines go to err, so with --find the output holds the path alone even when --verbose
    // is given.
    if (Set(options.find())) {
        out << *path << "\n";
        return 0;
    }
    return RunTool(filesystem, context, launcher, options, inputs, sdk, *path, out, err);
}
