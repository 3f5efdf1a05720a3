#include <xcsdk/SDK/Manager.h>
#include <xcsdk/SDK/Platform.h>
#include <xcsdk/SDK/Target.h>
#include <xcsdk/SDK/Toolchain.h>

#include "../LinkTarget.h"
#include "../Order.h"
#include "../Version.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <algorithm>
#include <cstdio>

namespace xcsdk {
namespace SDK {

namespace {

/* A path as the user means it: a link stands for its target. Without a
 * filesystem the path is taken as it is. */
std::string ResolvePath(libutil::Filesystem const *filesystem, std::string const &path)
{
    if (filesystem != nullptr) {
        if (ext::optional<std::string> target = ReadLinkTarget(filesystem, path)) {
            return *target;
        }
    }
    return path;
}

/* A path given by the user, in the form the records keep: with a
 * filesystem, its canonical form, so that a link anywhere along it (an
 * application bundle linked to a versioned copy) is seen through; when it
 * cannot be resolved, or without a filesystem, as `ResolvePath` gives it. */
std::string CanonicalPath(libutil::Filesystem const *filesystem, std::string const &path)
{
    if (filesystem != nullptr && !path.empty()) {
        std::string canonical = filesystem->resolvePath(path);
        if (!canonical.empty()) {
            return canonical;
        }
    }
    return ResolvePath(filesystem, path);
}

/* The SDK of the highest version; of equal versions, the later in order. */
std::shared_ptr<Target> Newest(std::vector<std::shared_ptr<Target>> const &targets)
{
    std::shared_ptr<Target> newest;
    ext::optional<std::string> newestVersion;
    for (std::shared_ptr<Target> const &target : targets) {
        ext::optional<std::string> version = SDKVersion(target->version(), target->canonicalName());
        if (newest == nullptr || !VersionLess(version, newestVersion)) {
            newest = target;
            newestVersion = version;
        }
    }
    return newest;
}

/* Every entry with the extension `extension` in each folder, in folder
 * order, each followed through a symbolic link. */
std::vector<std::string> Entries(libutil::Filesystem const *filesystem, std::vector<std::string> const &folders, std::string const &extension)
{
    std::vector<std::string> entries;
    for (std::string const &folder : folders) {
        filesystem->readDirectory(folder, false, [&](std::string const &name) {
            if (libutil::FSUtil::GetFileExtension(name) == extension) {
                entries.push_back(ResolvePath(filesystem, folder + "/" + name));
            }
        });
    }
    return entries;
}

}

Manager::Manager()
{
}

Manager::~Manager()
{
}

std::shared_ptr<Manager>
Manager::Open(libutil::Filesystem const *filesystem, std::string const &path, ext::optional<Configuration> const &configuration)
{
    if (path.empty()) {
        fprintf(stderr, "error: empty path for sdk manager\n");
        return nullptr;
    }

    auto manager = std::make_shared<Manager>();
    manager->_path = path;

    /* Toolchains first: SDKs look theirs up in the manager while they are read. */
    std::vector<std::string> toolchainFolders = { path + "/Toolchains" };
    if (configuration) {
        toolchainFolders.insert(toolchainFolders.end(), configuration->extraToolchainsPaths().begin(), configuration->extraToolchainsPaths().end());
    }
    std::vector<std::shared_ptr<Toolchain>> toolchains;
    for (std::string const &entry : Entries(filesystem, toolchainFolders, "xctoolchain")) {
        if (std::shared_ptr<Toolchain> toolchain = Toolchain::Open(filesystem, entry)) {
            toolchains.push_back(toolchain);
        }
    }
    manager->_toolchains = std::move(toolchains);

    std::vector<std::string> platformFolders = { path + "/Platforms" };
    if (configuration) {
        platformFolders.insert(platformFolders.end(), configuration->extraPlatformsPaths().begin(), configuration->extraPlatformsPaths().end());
    }
    std::vector<std::shared_ptr<Platform>> platforms;
    for (std::string const &entry : Entries(filesystem, platformFolders, "platform")) {
        if (std::shared_ptr<Platform> platform = Platform::Open(filesystem, manager, entry)) {
            platforms.push_back(platform);
        }
    }
    std::sort(platforms.begin(), platforms.end(), [](std::shared_ptr<Platform> const &a, std::shared_ptr<Platform> const &b) {
        return OptionalTextLess(a->description(), b->description());
    });
    manager->_platforms = std::move(platforms);

    return manager;
}

std::shared_ptr<Target> Manager::findTarget(libutil::Filesystem const *filesystem, std::string const &name) const
{
    std::string resolved = CanonicalPath(filesystem, name);

    for (std::shared_ptr<Platform> const &platform : _platforms) {
        for (std::shared_ptr<Target> const &target : platform->targets()) {
            if ((target->canonicalName() && *target->canonicalName() == name) || target->path() == resolved) {
                return target;
            }
        }

        /* A platform's name stands for its newest SDK by version: the list
         * is ordered by bytes, where iphoneos9.3 follows iphoneos17.0. */
        if ((platform->name() == name || platform->path() == resolved) && !platform->targets().empty()) {
            return Newest(platform->targets());
        }
    }

    return nullptr;
}

std::shared_ptr<Toolchain> Manager::findToolchain(libutil::Filesystem const *filesystem, std::string const &name) const
{
    std::string resolved = ResolvePath(filesystem, name);

    for (std::shared_ptr<Toolchain> const &toolchain : _toolchains) {
        if (toolchain->name() == name || (toolchain->identifier() && *toolchain->identifier() == name) || toolchain->path() == resolved) {
            return toolchain;
        }
    }

    return nullptr;
}

std::vector<std::shared_ptr<Platform>> Manager::findPlatformFamily(std::string const &familyIdentifier) const
{
    std::vector<std::shared_ptr<Platform>> platforms;
    for (std::shared_ptr<Platform> const &platform : _platforms) {
        if (platform->familyIdentifier() && *platform->familyIdentifier() == familyIdentifier) {
            platforms.push_back(platform);
        }
    }
    return platforms;
}

std::vector<std::string> Manager::executablePaths() const
{
    return {
        _path + "/usr/bin",
        _path + "/usr/local/bin",
        _path + "/Tools",
    };
}

std::vector<std::string> Manager::executablePaths(
    std::shared_ptr<Platform> const &platform,
    std::shared_ptr<Target> const &target,
    std::vector<std::shared_ptr<Toolchain>> const &toolchains) const
{
    std::vector<std::string> paths;
    auto append = [&paths](std::vector<std::string> const &more) {
        paths.insert(paths.end(), more.begin(), more.end());
    };

    if (target != nullptr) {
        append(target->executablePaths());
    }
    if (platform != nullptr) {
        append(platform->executablePaths());
    }
    for (std::shared_ptr<Toolchain> const &toolchain : toolchains) {
        append(toolchain->executablePaths());
    }
    append(executablePaths());
    return paths;
}

}
}
