/*
 * The per-user cache folder behind CACHE_ROOT. macOS names it through
 * confstr; elsewhere the XDG base-directory rules apply: $XDG_CACHE_HOME
 * when it holds an absolute path, else $HOME/.cache. Both variables come
 * from the given process context (HOME falling back to the user's home
 * folder), never from the real environment, so the result is reproducible.
 * With neither, the temporary folder stands in rather than the root.
 */

#include <pbxsetting/DefaultSettings.h>

#include <process/Context.h>
#include <process/User.h>

#if defined(__APPLE__)
#include <unistd.h>
#endif

namespace pbxsetting {

namespace {

#if defined(__APPLE__)
ext::optional<std::string> SystemUserCacheDirectory()
{
    /* _CS_DARWIN_USER_CACHE_DIR */
    size_t length = confstr(65538, nullptr, 0);
    if (length == 0) {
        return ext::nullopt;
    }
    std::string buffer(length, '\0');
    if (confstr(65538, &buffer[0], length) == 0) {
        return ext::nullopt;
    }
    buffer.resize(length - 1);
    return buffer;
}
#endif

ext::optional<std::string> AbsoluteVariable(process::Context const *context, char const *name)
{
    auto const &variables = context->environmentVariables();
    auto it = variables.find(name);
    if (it != variables.end() && !it->second.empty() && it->second[0] == '/') {
        return it->second;
    }
    return ext::nullopt;
}

}

std::string DefaultSettings::UserCacheDirectory(process::User const *user, process::Context const *context)
{
#if defined(__APPLE__)
    (void)user;
    if (ext::optional<std::string> system = SystemUserCacheDirectory()) {
        return *system;
    }
#else
    if (ext::optional<std::string> cache = AbsoluteVariable(context, "XDG_CACHE_HOME")) {
        return *cache;
    }
    if (ext::optional<std::string> home = AbsoluteVariable(context, "HOME")) {
        return *home + "/.cache";
    }
    if (user->homeDirectory() && !user->homeDirectory()->empty()) {
        return *user->homeDirectory() + "/.cache";
    }
#endif
    if (ext::optional<std::string> temporary = AbsoluteVariable(context, "TMPDIR")) {
        return *temporary;
    }
    return "/tmp";
}

}
