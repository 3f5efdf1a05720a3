#include "BuildFolderLock.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace xcexecution {

char const *const BuildFolderLock::HolderVariable = "ZENDREL_LOCKED_BUILD_FOLDER";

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
    std::string path = folder + "/.zendrel-lock";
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
        bool busy = errno == EWOULDBLOCK;
        ::close(descriptor);
        return busy ? Result::Busy : Result::Unavailable;
    }

    if (_descriptor >= 0) {
        ::close(_descriptor);
    }
    _descriptor = descriptor;
    return Result::Held;
}

}
