/*
 * Searches folder lists for a file or program using only exists() and isExecutable(), turns error
 * numbers into words for failure reports, and hands out one shared default filesystem.
 */
#include <libutil/Filesystem.h>
#include <libutil/DefaultFilesystem.h>

#include "FailureReason.h"

#include <cerrno>
#include <cstring>

namespace libutil {

namespace {

std::string JoinFolder(std::string const &folder, std::string const &name)
{
    if (folder.empty()) {
        return name;
    }
    if (folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

}

namespace {

std::string Words(int error)
{
    // Zero would be worded as success, so it becomes an input/output error.
    return std::strerror(error != 0 ? error : EIO);
}

}

void NoteCopyFailure(CopyFailure *failure, std::string const &from, std::string const &to, int error)
{
    // A filled `from` marks a failure already noted, so the first one stays.
    if (failure == nullptr || !failure->from.empty()) {
        return;
    }
    failure->from = from;
    failure->to = to;
    failure->reason = Words(error);
}

bool Explain(std::string *reason, int error)
{
    if (reason != nullptr) {
        *reason = Words(error);
    }
    return false;
}

Filesystem::~Filesystem() = default;

ext::optional<std::string> Filesystem::findExecutable(std::string const &name, std::vector<std::string> const &paths) const
{
    if (name.empty()) {
        return ext::nullopt;
    }
    // A name with a slash is a path itself, so the folder list is not searched.
    if (name.find('/') != std::string::npos) {
        if (isExecutable(name)) {
            return name;
        }
        return ext::nullopt;
    }
    for (std::string const &folder : paths) {
        if (folder.empty()) {
            // Joining an empty folder would give the bare name, a lookup in the current folder.
            continue;
        }
        std::string candidate = JoinFolder(folder, name);
        if (isExecutable(candidate)) {
            return candidate;
        }
    }
    return ext::nullopt;
}

// Here a name with a slash is still searched: "sub/a.h" in "inc" tries "inc/sub/a.h".
ext::optional<std::string> Filesystem::findFile(std::string const &name, std::vector<std::string> const &paths) const
{
    if (name.empty()) {
        return ext::nullopt;
    }
    for (std::string const &folder : paths) {
        if (folder.empty()) {
            continue;
        }
        std::string candidate = JoinFolder(folder, name);
        if (exists(candidate)) {
            return candidate;
        }
    }
    return ext::nullopt;
}

Filesystem *Filesystem::GetDefaultUNSAFE()
{
    // Built on the first call and shared by all callers, who must not delete it.
    static DefaultFilesystem filesystem;
    return &filesystem;
}

}
