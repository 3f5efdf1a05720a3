/*
 * Builds the terminal pair in a fixed order: open the master, grant and unlock it, open the slave
 * by name, then make it raw and size it before a program can write. One flag carries the outcome,
 * and a failed step leads to a single cleanup.
 */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE
#endif

#include "PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace process {

bool OpenPseudoTerminal(int ends[2], unsigned short columns, unsigned short rows)
{
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0) {
        return false;
    }
    int slave = -1;
    char const *name = nullptr;
    if (::grantpt(master) == 0 && ::unlockpt(master) == 0 && (name = ::ptsname(master)) != nullptr) {
        slave = ::open(name, O_RDWR | O_NOCTTY);
    }

    struct termios settings;
    struct winsize size = {};
    size.ws_col = columns;
    size.ws_row = rows;
    bool ready = slave >= 0 && ::tcgetattr(slave, &settings) == 0;
    if (ready) {
        ::cfmakeraw(&settings);
        ready = ::tcsetattr(slave, TCSANOW, &settings) == 0 && ::ioctl(slave, TIOCSWINSZ, &size) == 0;
    }
    ready = ready && ::fcntl(master, F_SETFD, FD_CLOEXEC) == 0 && ::fcntl(slave, F_SETFD, FD_CLOEXEC) == 0;
    if (!ready) {
        // Closing may change errno, so the failed step's value is saved across the cleanup.
        int error = errno;
        if (slave >= 0) {
            ::close(slave);
        }
        ::close(master);
        errno = error;
        return false;
    }
    // The array is written only on success, so a caller can still hand it to pipe after a failure.
    ends[0] = master;
    ends[1] = slave;
    return true;
}

}
