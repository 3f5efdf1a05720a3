/*
 * Looks up the real user and group of the running process once, during construction, and keeps the
 * results as text. The numeric ids serve as names first, then entries from the user and group
 * databases replace them. HOME is read last and, unless empty, wins over the folder from the
 * database.
 */
#include <process/DefaultUser.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

namespace process {

namespace {

size_t BufferSize(int name)
{
    long size = ::sysconf(name);
    return size > 0 ? static_cast<size_t>(size) : 16384;
}

}

DefaultUser::DefaultUser()
{
    uid_t uid = ::getuid();
    gid_t gid = ::getgid();
    _userID = std::to_string(uid);
    _groupID = std::to_string(gid);
    /* Without a database entry the number stands in for the name. */
    _userName = _userID;
    _groupName = _groupID;

    ext::optional<std::string> databaseHome;

    std::vector<char> buffer(BufferSize(_SC_GETPW_R_SIZE_MAX));
    struct passwd pw;
    struct passwd *pwResult = nullptr;
    // ERANGE means the entry did not fit, so the buffer doubles and the lookup repeats. From 16384
    // bytes it grows to at most 1048576, and a last ERANGE leaves pwResult null.
    while (::getpwuid_r(uid, &pw, buffer.data(), buffer.size(), &pwResult) == ERANGE && buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (pwResult != nullptr) {
        _userName = pw.pw_name;
        if (pw.pw_dir != nullptr && pw.pw_dir[0] != '\0') {
            databaseHome = std::string(pw.pw_dir);
        }
    }

    // The strings in pw point into this buffer, so they must be copied out before it is reused
    // here.
    buffer.assign(BufferSize(_SC_GETGR_R_SIZE_MAX), '\0');
    struct group gr;
    struct group *grResult = nullptr;
    while (::getgrgid_r(gid, &gr, buffer.data(), buffer.size(), &grResult) == ERANGE && buffer.size() < (1u << 20)) {
        buffer.resize(buffer.size() * 2);
    }
    if (grResult != nullptr) {
        _groupName = gr.gr_name;
    }

    char const *home = ::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        _homeDirectory = std::string(home);
    } else {
        _homeDirectory = databaseHome;
    }
}

DefaultUser::~DefaultUser() = default;

}
