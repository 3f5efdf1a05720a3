#ifndef xcsdk_SDK_Manager_h
#define xcsdk_SDK_Manager_h

#include <xcsdk/Configuration.h>
#include <pbxsetting/Level.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace xcsdk {
namespace SDK {

class Platform;
class Target;
class Toolchain;

/// The read-only index of one developer directory: its toolchains and its
/// platforms (each with its SDKs). Opened once per run and shared; nothing
/// in it changes after `Open` returns.
class Manager {
private:
    std::string _path;
    std::vector<std::shared_ptr<Platform>> _platforms;
    std::vector<std::shared_ptr<Toolchain>> _toolchains;

public:
    Manager();
    ~Manager();

public:
    /// The developer root exactly as passed to `Open`.
    std::string const &path() const { return _path; }
    /// Every platform, ordered by description (platforms without one first).
    std::vector<std::shared_ptr<Platform>> const &platforms() const { return _platforms; }
    /// Every toolchain, in discovery order: the root's "Toolchains" folder,
    /// then the configuration's extra folders.
    std::vector<std::shared_ptr<Toolchain>> const &toolchains() const { return _toolchains; }

public:
    /// The SDK whose canonical name is `name` or whose folder is `name`
    /// (compared in canonical form, through every symbolic link along it,
    /// when `filesystem` is given); else the SDK of the highest version of
    /// the first platform whose name or folder it is. Platforms are tried in order, each with its SDKs before
    /// itself. Null when nothing matches.
    std::shared_ptr<Target> findTarget(libutil::Filesystem const *filesystem, std::string const &name) const;

    /// The first toolchain whose name, identifier or folder (the argument
    /// followed through a symbolic link when `filesystem` is given) is `name`.
    /// Aliases are not consulted. Null when none.
    std::shared_ptr<Toolchain> findToolchain(libutil::Filesystem const *filesystem, std::string const &name) const;

    /// Every platform, in order, whose family identifier is `familyIdentifier`.
    std::vector<std::shared_ptr<Platform>> findPlatformFamily(std::string const &familyIdentifier) const;

public:
    /// The developer root's own tool folders.
    std::vector<std::string> executablePaths() const;
    /// The tool search folders: the SDK's, the platform's, each toolchain's
    /// in the given order, then the developer root's. Null platform or SDK
    /// contribute nothing; nothing is deduplicated.
    std::vector<std::string> executablePaths(
        std::shared_ptr<Platform> const &platform,
        std::shared_ptr<Target> const &target,
        std::vector<std::shared_ptr<Toolchain>> const &toolchains) const;

public:
    /// The settings that describe the developer directory (DEVELOPER_DIR and
    /// the folders derived from it, the default toolchain's folder, the
    /// available platforms).
    pbxsetting::Level computedSettings() const;

public:
    /// Reads every toolchain, then every platform (with its SDKs) below
    /// `path` and the configuration's extra folders. Entries that cannot be
    /// read are skipped silently. Null, after "error: empty path for sdk
    /// manager", only when `path` is empty.
    static std::shared_ptr<Manager>
    Open(libutil::Filesystem const *filesystem, std::string const &path, ext::optional<Configuration> const &configuration);
};

}
}

#endif
