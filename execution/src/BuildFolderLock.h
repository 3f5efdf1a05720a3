#ifndef xcexecution_BuildFolderLock_h
#define xcexecution_BuildFolderLock_h

#include <string>

namespace libutil { class Filesystem; }
namespace pbxbuild { class DerivedDataHash; }
namespace pbxbuild { namespace Build { class Environment; } }

namespace xcexecution {

/// The lock that one build holds on its build folder while it reads and
/// writes there, so two builds never write one folder at the same time. It
/// is a lock the system holds for the open lock file: it goes when the
/// holder ends, however it ends, so a killed build never blocks the next.
class BuildFolderLock {
public:
    enum class Result {
        /// This process holds the lock now.
        Held,
        /// Another process holds it.
        Busy,
        /// No lock file can be made in the folder (a folder that cannot be
        /// written, or one that is not on disk): there is nothing to lock,
        /// and the build finds out itself what it cannot write.
        Unavailable,
    };

private:
    int _descriptor;

public:
    BuildFolderLock();
    /// Drops the lock.
    ~BuildFolderLock();
    BuildFolderLock(BuildFolderLock const &) = delete;
    BuildFolderLock &operator=(BuildFolderLock const &) = delete;

public:
    /// Takes the lock of the existing folder `folder` without waiting; the
    /// lock file then names this process.
    Result acquire(std::string const &folder);

public:
    /// Whether the lock of `folder` is held by a process that this one runs
    /// under (its parent, or the parent's parent and so on), as when Ninja,
    /// started by a build, starts the build command to regenerate its
    /// files. Where the system shows no process tree, any holder counts.
    static bool HeldByAncestor(std::string const &folder);
};

/// The intermediates folder (`OBJROOT`) of the workspace or project whose
/// derived-data folder `hash` names: the folder one build at a time uses.
std::string IntermediatesFolder(pbxbuild::Build::Environment const &buildEnvironment, pbxbuild::DerivedDataHash const &hash);

/// Creates `folder` and takes its lock into `lock`; false, with one "error: "
/// line printed, when another build holds it. With `generate` a holder that
/// this process runs under lets it through: the build command that Ninja
/// starts to regenerate its files runs under the lock of the build that
/// started Ninja.
bool LockBuildFolder(BuildFolderLock *lock, libutil::Filesystem *filesystem, std::string const &folder, bool generate);

}

#endif
