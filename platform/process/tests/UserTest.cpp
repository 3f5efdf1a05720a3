/*
 * Checks DefaultUser against what the C library reports for the running process, and MemoryUser
 * against the values passed to it. Expected names and home directories are worked out at run time,
 * so the tests also allow for accounts without a passwd or group entry. HOME belongs to the whole
 * process, so it is changed only through a scoped object that puts it back.
 */
#include <process/DefaultUser.h>
#include <process/MemoryUser.h>

#include <gtest/gtest.h>

#include <cstdlib>

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

using process::DefaultUser;
using process::MemoryUser;

namespace {

/// Sets or clears HOME for one test, putting the old value back afterwards.
class HomeOverride {
private:
    // Empty when HOME was unset, which the destructor must tell apart from HOME set to an empty
    // string.
    ext::optional<std::string> _saved;

public:
    explicit HomeOverride(char const *value)
    {
        if (char const *old = ::getenv("HOME")) {
            // Copied because the pointer from getenv may not survive the setenv or unsetenv below.
            _saved = std::string(old);
        }
        if (value != nullptr) {
            ::setenv("HOME", value, 1);
        } else {
            ::unsetenv("HOME");
        }
    }
    ~HomeOverride()
    {
        if (_saved) {
            ::setenv("HOME", _saved->c_str(), 1);
        } else {
            ::unsetenv("HOME");
        }
    }
};

}

TEST(DefaultUser, ReadsIdsAndNames)
{
    DefaultUser user;
    EXPECT_EQ(std::to_string(::getuid()), user.userID());
    EXPECT_EQ(std::to_string(::getgid()), user.groupID());

    struct passwd *pw = ::getpwuid(::getuid());
    // Without a passwd entry the name is expected to equal the numeric ID, so uid 501 would give
    // "501".
    EXPECT_EQ(pw != nullptr ? std::string(pw->pw_name) : user.userID(), user.userName());
    struct group *gr = ::getgrgid(::getgid());
    EXPECT_EQ(gr != nullptr ? std::string(gr->gr_name) : user.groupID(), user.groupName());
}

TEST(DefaultUser, HomeFromEnvironmentFirst)
{
    {
        HomeOverride home("/custom/home");
        EXPECT_EQ(ext::optional<std::string>("/custom/home"), DefaultUser().homeDirectory());
    }
    {
        HomeOverride home(nullptr);
        struct passwd *pw = ::getpwuid(::getuid());
        ext::optional<std::string> expected;
        // An empty pw_dir is expected to count as no home directory.
        if (pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] != '\0') {
            expected = std::string(pw->pw_dir);
        }
        EXPECT_EQ(expected, DefaultUser().homeDirectory());
    }
}

TEST(MemoryUser, HoldsItsValues)
{
    MemoryUser user("501", "dev", "20", "staff", ext::nullopt);
    EXPECT_EQ("501", user.userID());
    EXPECT_EQ("dev", user.userName());
    EXPECT_EQ("20", user.groupID());
    EXPECT_EQ("staff", user.groupName());
    EXPECT_EQ(ext::nullopt, user.homeDirectory());
}
