/*
 * Checks the built-in settings levels against a made-up user and process context, so that the
 * results do not depend on the machine running the tests. The helpers build those two objects and
 * stack the levels into an environment; the tests then look at setting names in a level or resolve
 * names through the whole stack. Much of what is checked is precedence: which of several sources
 * supplies a value, and what remains when a source is absent.
 */
#include <pbxsetting/DefaultSettings.h>
#include <pbxsetting/Environment.h>

#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

#include <gtest/gtest.h>

#include <algorithm>

using pbxsetting::DefaultSettings;
using pbxsetting::Environment;
using pbxsetting::Level;
using pbxsetting::Setting;

namespace {

process::MemoryContext Context(std::unordered_map<std::string, std::string> const &variables)
{
    return process::MemoryContext("/usr/bin/zendrel", "/work", {}, variables);
}

// Pass `ext::nullopt` for a user without a home directory; leaving the argument out gives
// "/Users/kim".
process::MemoryUser User(ext::optional<std::string> const &home = std::string("/Users/kim"))
{
    return process::MemoryUser("501", "kim", "20", "staff", home);
}

// Appends the levels in the order they are returned, so an earlier level takes precedence over a
// later one. A test that wants to override a default inserts its own level at the front
// afterwards.
Environment Defaults(process::User const &user, process::Context const &context)
{
    Environment environment;
    for (Level const &level : DefaultSettings::Levels(&user, &context)) {
        environment.insertBack(level, false);
    }
    return environment;
}

// Keeps order and repeated names, so comparing two results checks the sequence of settings but not
// their values.
std::vector<std::string> Names(Level const &level)
{
    std::vector<std::string> names;
    for (Setting const &setting : level.settings()) {
        names.push_back(setting.name());
    }
    return names;
}

}

TEST(DefaultSettings, SixLevelsInOrder)
{
    auto user = User();
    auto context = Context({});
    std::vector<Level> levels = DefaultSettings::Levels(&user, &context);
    // This has to be an assertion that stops the test, because the lines below index up to
    // `levels[5]`.
    ASSERT_EQ(6u, levels.size());
    EXPECT_EQ(Names(DefaultSettings::Environment(&user, &context)), Names(levels[0]));
    EXPECT_EQ(Names(DefaultSettings::Internal()), Names(levels[1]));
    EXPECT_EQ(Names(DefaultSettings::Local()), Names(levels[2]));
    EXPECT_EQ(Names(DefaultSettings::System()), Names(levels[3]));
    EXPECT_EQ(Names(DefaultSettings::Architecture()), Names(levels[4]));
    EXPECT_EQ(Names(DefaultSettings::Build()), Names(levels[5]));
    EXPECT_EQ("XCODE_APP_SUPPORT_DIR", levels[5].settings().back().name());
    EXPECT_EQ(25u, levels[3].settings().size());
}

TEST(DefaultSettings, EnvironmentLevel)
{
    auto user = User();
    // "_X" and "X_" differ in where the underscore stands: a leading one keeps a variable out of
    // the level, a trailing one does not. "UID" and "TEMP_FILES_DIR" clash with names the level
    // sets itself.
    auto context = Context({ { "_X", "hidden" }, { "X_", "kept" }, { "UID", "0" }, { "TEMP_FILES_DIR", "/env" }, { "PATH", "/bin" } });
    Level level = DefaultSettings::Environment(&user, &context);

    std::vector<std::string> names = Names(level);
    EXPECT_EQ(names.end(), std::find(names.begin(), names.end(), "_X"));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "X_"));
    EXPECT_NE(names.end(), std::find(names.begin(), names.end(), "UID"));
    // The variables come from an unordered map, so only the tail has a fixed order. These nine
    // must follow the variables because the last matching setting in a level wins: "UID" occurs as
    // "0" and later as "501", and resolves to "501".
    EXPECT_EQ((std::vector<std::string> { "UID", "USER", "GID", "GROUP", "HOME", "USER_APPS_DIR", "USER_LIBRARY_DIR", "CACHE_ROOT", "TEMP_FILES_DIR" }),
              std::vector<std::string>(names.end() - 9, names.end()));

    Environment environment;
    environment.insertBack(level, false);
    struct Case {
        char const *name;
        char const *value;
    };
    // An empty value covers two situations: "_X" is not set at all, while "TEMP_FILES_DIR" is set
    // to nothing by the level, which hides the "/env" given by the variable.
    Case const cases[] = {
        { "X_", "kept" },
        { "_X", "" },
        { "PATH", "/bin" },
        { "UID", "501" },
        { "USER", "kim" },
        { "GID", "20" },
        { "GROUP", "staff" },
        { "HOME", "/Users/kim" },
        { "USER_APPS_DIR", "/Users/kim/Applications" },
        { "USER_LIBRARY_DIR", "/Users/kim/Library" },
        { "TEMP_FILES_DIR", "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, environment.resolve(c.name));
    }
}

TEST(DefaultSettings, HomeFromEnvironmentWhenUserHasNone)
{
    // Without a home directory on the user, the level's "HOME" must not hide the variable, and the
    // folders derived from it have to follow: "/home/env" gives "/home/env/Library".
    auto user = User(ext::nullopt);
    auto context = Context({ { "HOME", "/home/env" } });
    Environment environment = Defaults(user, context);
    EXPECT_EQ("/home/env", environment.resolve("HOME"));
    EXPECT_EQ("/home/env/Library", environment.resolve("USER_LIBRARY_DIR"));

    // With neither source, "HOME" contributes nothing and just the fixed end of the path,
    // "/Applications", is left.
    auto homeless = Context({});
    EXPECT_EQ("/Applications", Defaults(user, homeless).resolve("USER_APPS_DIR"));
}

// The reverse of the fallback: when both sources name a home directory, the user's wins over the
// variable.
TEST(DefaultSettings, UserHomeHidesEnvironmentHome)
{
    auto user = User();
    auto context = Context({ { "HOME", "/home/env" } });
    EXPECT_EQ("/Users/kim", Defaults(user, context).resolve("HOME"));
}

#if !defined(__APPLE__)
// The base folder is taken from the first usable source: an absolute XDG_CACHE_HOME, then ".cache"
// under the HOME variable, then ".cache" under the user's home, then TMPDIR, then "/tmp". Here the
// HOME variable comes before the user's home, the opposite of how the "HOME" setting itself is
// chosen.
TEST(DefaultSettings, CacheRoot)
{
    struct Case {
        char const *description;
        std::unordered_map<std::string, std::string> variables;
        ext::optional<std::string> home;
        char const *cacheRoot;
    };
    // An empty or relative XDG_CACHE_HOME counts as unset and falls through to HOME. A trailing
    // slash on the base must not double: "/var/cache/kim/" still gives
    // "/var/cache/kim/com.apple.DeveloperTools".
    Case const cases[] = {
        { "XDG_CACHE_HOME", { { "XDG_CACHE_HOME", "/var/cache/kim/" }, { "HOME", "/home/kim" } }, std::string("/Users/kim"),
          "/var/cache/kim/com.apple.DeveloperTools/6.4-7C68/Xcode" },
        { "HOME variable", { { "HOME", "/home/kim" } }, std::string("/Users/kim"),
          "/home/kim/.cache/com.apple.DeveloperTools/6.4-7C68/Xcode" },
        { "empty XDG_CACHE_HOME", { { "XDG_CACHE_HOME", "" }, { "HOME", "/home/kim" } }, std::string("/Users/kim"),
          "/home/kim/.cache/com.apple.DeveloperTools/6.4-7C68/Xcode" },
        { "relative XDG_CACHE_HOME", { { "XDG_CACHE_HOME", "cache" }, { "HOME", "/home/kim" } }, std::string("/Users/kim"),
          "/home/kim/.cache/com.apple.DeveloperTools/6.4-7C68/Xcode" },
        { "user home", {}, std::string("/Users/kim/"),
          "/Users/kim/.cache/com.apple.DeveloperTools/6.4-7C68/Xcode" },
        { "no home at all", {}, ext::nullopt,
          "/tmp/com.apple.DeveloperTools/6.4-7C68/Xcode" },
        { "TMPDIR", { { "TMPDIR", "/private/tmp/" } }, ext::nullopt,
          "/private/tmp/com.apple.DeveloperTools/6.4-7C68/Xcode" },
        /* A folder name is text, whatever it looks like. */
        { "folder named like a reference", { { "XDG_CACHE_HOME", "/var/$(cache)" } }, std::string("/Users/kim"),
          "/var/$(cache)/com.apple.DeveloperTools/6.4-7C68/Xcode" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.description);
        auto user = User(c.home);
        auto context = Context(c.variables);
        /* The version in the name is the build level's. */
        Environment environment = Defaults(user, context);
        EXPECT_EQ(c.cacheRoot, environment.resolve("CACHE_ROOT"));
    }

    /* The version is the setting's, wherever it is set. */
    auto user = User();
    auto context = Context({ { "HOME", "/home/kim" } });
    Environment environment = Defaults(user, context);
    // The front level hides the build level's "7C68", so the end of the folder name becomes
    // "6.4-15A240d". Since the level is added after the defaults were built, this also shows that
    // the version is looked up on resolving, not fixed earlier.
    environment.insertFront(Level({ Setting::Create("XCODE_PRODUCT_BUILD_VERSION", std::string("15A240d")) }), false);
    EXPECT_EQ("/home/kim/.cache/com.apple.DeveloperTools/6.4-15A240d/Xcode", environment.resolve("CACHE_ROOT"));
}
#endif

TEST(DefaultSettings, FixedLevelsResolve)
{
    auto user = User();
    auto context = Context({});
    Environment environment = Defaults(user, context);

    // Works on a copy, so that the table can ask both environments for the same name, one with
    // "DEVELOPER_DIR" and one without.
    Environment withDeveloper = environment;
    withDeveloper.insertFront(Level({ Setting::Create("DEVELOPER_DIR", std::string("/Dev")) }), false);

    struct Case {
        Environment const *environment;
        char const *name;
        char const *value;
    };
    // "SYSTEM_DEVELOPER_DIR" follows "DEVELOPER_DIR": empty without it, "/Dev" with it, and the
    // demos folder builds on that in turn. Version numbers are compared as text, so the leading
    // zero of "0720" matters.
    Case const cases[] = {
        { &environment, "APPLE_INTERNAL_TOOLS", "/AppleInternal/Developer/Tools" },
        { &environment, "APPLE_INTERNAL_LIBRARY_DIR", "/AppleInternal/Library" },
        { &environment, "LOCAL_ADMIN_APPS_DIR", "/Applications/Utilities" },
        { &environment, "SYSTEM_LIBRARY_DIR", "/System/Library" },
        { &environment, "SYSTEM_DEVELOPER_DIR", "" },
        { &withDeveloper, "SYSTEM_DEVELOPER_DIR", "/Dev" },
        { &withDeveloper, "SYSTEM_DEVELOPER_DEMOS_DIR", "/Dev/Applications/Utilities/Built Examples" },
        { &environment, "OS", "MACOS" },
        { &environment, "MAC_OS_X_VERSION_MINOR", "1001" },
        { &environment, "NATIVE_ARCH_ACTUAL", "x86_64" },
        { &environment, "NATIVE_ARCH_32_BIT", "i386" },
        { &environment, "XCODE_VERSION_ACTUAL", "0720" },
        { &environment, "XCODE_VERSION_MAJOR", "0700" },
        { &environment, "XCODE_PRODUCT_BUILD_VERSION", "7C68" },
        { &environment, "XCODE_APP_SUPPORT_DIR", "/Xcode" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, c.environment->resolve(c.name));
    }
}
