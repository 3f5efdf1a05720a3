/*
 * Guards a build folder with a non-blocking flock on a file inside it, which also records the
 * holder's process id. LockBuildFolder makes the folder, tries the lock and, on a busy result
 * while generating, compares that id with the ids of this process's ancestors. The file stays
 * after the lock goes, so the id in it means something only once acquire has answered Busy.
 */
#include "BuildFolderLock.h"

#include <libutil/Filesystem.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/DerivedDataHash.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace xcexecution {

namespace {

std::string LockPath(std::string const &folder)
{
    return folder + "/.zendrel-lock";
}

std::string ReadText(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

/* The parent of `pid` from /proc; -1 where it cannot be read. */
pid_t ParentOf(pid_t pid)
{
    std::string text = ReadText("/proc/" + std::to_string(pid) + "/stat");
    /* "pid (name) state ppid ...", where the name may hold anything. */
    size_t close = text.rfind(')');
    // In "12 (a) b) S 7 ..." the last closing parenthesis is at index 8, so the parent's id starts
    // four further on, past the state letter.
    if (close == std::string::npos || close + 4 >= text.size()) {
        return -1;
    }
    return static_cast<pid_t>(std::strtol(text.c_str() + close + 4, nullptr, 10));
}

}

BuildFolderLock::BuildFolderLock() :
    _descriptor(-1)
{
}

BuildFolderLock::~BuildFolderLock()
{
    if (_descriptor >= 0) {
        ::close(_descriptor);
    }
}

BuildFolderLock::Result BuildFolderLock::acquire(std::string const &folder)
{
    std::string path = LockPath(folder);
    int descriptor;
    do {
        /* Not passed on to the programs the build runs: the lock is this process's alone. */
        descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        return Result::Unavailable;
    }

    int result;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        // Read before close, which may change errno.
        bool busy = errno == EWOULDBLOCK;
        ::close(descriptor);
        return busy ? Result::Busy : Result::Unavailable;
    }

    std::string holder = std::to_string(::getpid()) + "\n";
    if (::ftruncate(descriptor, 0) == 0) {
        ssize_t written = ::pwrite(descriptor, holder.data(), holder.size(), 0);
        (void)written;
    }

    // The former lock goes only once the new one is held. flock ties a lock to one open of the
    // file, so taking the same folder twice answers Busy.
    if (_descriptor >= 0) {
        ::close(_descriptor);
    }
    _descriptor = descriptor;
    return Result::Held;
}

bool BuildFolderLock::HeldByAncestor(std::string const &folder)
{
    if (ParentOf(::getpid()) < 0) {
        return true;
    }
    pid_t holder = static_cast<pid_t>(std::strtol(ReadText(LockPath(folder)).c_str(), nullptr, 10));
    // An empty or unreadable file gives 0, which names no holder.
    if (holder <= 1) {
        return false;
    }
    for (pid_t pid = ::getppid(); pid > 1; pid = ParentOf(pid)) {
        if (pid == holder) {
            return true;
        }
    }
    return false;
}

std::string IntermediatesFolder(pbxbuild::Build::Environment const &buildEnvironment, pbxbuild::DerivedDataHash const &hash)
{
    pbxsetting::Environment environment = buildEnvironment.baseEnvironment();
    // In front, so that the hash's settings win over the base ones when OBJROOT is resolved.
    environment.insertFront(pbxsetting::Level(hash.overrideSettings()), false);
    return environment.resolve("OBJROOT");
}

bool LockBuildFolder(BuildFolderLock *lock, libutil::Filesystem *filesystem, std::string const &folder, bool generate)
{
    filesystem->createDirectory(folder, true);
    // Unavailable passes too, so true does not mean that the lock is held.
    if (lock->acquire(folder) == BuildFolderLock::Result::Busy && !(generate && BuildFolderLock::HeldByAncestor(folder))) {
        fprintf(stderr, "error: another build is using %s\n", folder.c_str());
        return false;
    }
    return true;
}

}
