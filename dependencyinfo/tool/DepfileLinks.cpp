/*
 * Decides how each path is spelled in a depfile and then makes the symbolic links those spellings
 * rely on. Calls to write come first and collect link targets in memory; rewrite then puts them on
 * disk, so a path written after it has no link yet. A link's number is its index in _targets, and
 * _numbers maps a target back to that number so that paths with the same prefix share one link.
 */
#include "DepfileLinks.h"

#include <libutil/Escape.h>
#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

using prereqconv::DepfileLinks;

DepfileLinks::
DepfileLinks(ext::optional<std::string> const &folder, std::vector<std::string> const &late)
{
    if (folder) {
        _folder = libutil::FSUtil::NormalizePath(*folder);
    }
    // Normalized like the paths write looks up, since lateAncestor compares plain text.
    for (std::string const &path : late) {
        std::string normal = libutil::FSUtil::NormalizePath(path);
        if (!normal.empty() && normal != "/") {
            _late.insert(normal);
        }
    }
}

std::string DepfileLinks::
lateAncestor(std::string const &path) const
{
    if (_late.empty()) {
        return std::string();
    }
    // Cuts one component at a time from the end, so the first hit is the deepest. Cutting at
    // slashes means "/b/gen" matches "/b/gen/x" but not "/b/generated".
    std::string candidate = path;
    for (;;) {
        if (_late.count(candidate) != 0) {
            return candidate;
        }
        std::string::size_type slash = candidate.rfind('/');
        if (slash == std::string::npos || slash == 0) {
            return std::string();
        }
        candidate.resize(slash);
    }
}

ext::optional<DepfileLinks::Written> DepfileLinks::
write(std::string const &path)
{
    bool readable = libutil::Escape::MakefileUnreadable(path) == std::string::npos;
    if (readable && _late.empty()) {
        return Written { path, ext::nullopt };
    }
    std::string normal = libutil::FSUtil::NormalizePath(path);
    std::string late = lateAncestor(normal);
    if (late.empty() && readable) {
        return Written { path, ext::nullopt };
    }

    /* The link names the path up to `end`: at least the late path, and
     * past it the deepest component from which on the path cannot be
     * read. Ninja folds "x/.." itself, so only a normal path may follow a
     * link. */
    size_t end = late.size();
    // Skips the slash after the late path; when that path is all of `normal`, this lies past the
    // end and the scan is skipped.
    size_t restStart = late.empty() ? 1 : late.size() + 1;
    if (restStart < normal.size() && libutil::Escape::MakefileUnreadable(normal.substr(restStart)) != std::string::npos) {
        // Scans from the right for the shortest unreadable tail. For "/b/Ship's/assets/a.txt" the
        // tail "assets/a.txt" is readable and "Ship's/assets/a.txt" is not, so slash is 2, end
        // becomes 9, and the link names "/b/Ship's".
        for (size_t slash = normal.size(); slash-- > restStart - 1;) {
            if (normal[slash] != '/' || libutil::Escape::MakefileUnreadable(normal.substr(slash + 1)) == std::string::npos) {
                continue;
            }
            end = normal.find('/', slash + 1);
            if (end == std::string::npos) {
                end = normal.size();
            }
            break;
        }
    }
    if (end == 0) {
        /* Unreadable only in a part that folding removes. */
        return Written { normal, ext::nullopt };
    }
    if (!_folder) {
        return ext::nullopt;
    }

    std::string prefix = normal.substr(0, end);
    std::string rest = end < normal.size() ? normal.substr(end + 1) : std::string();
    auto known = _numbers.find(prefix);
    size_t number = known != _numbers.end() ? known->second : _targets.size();
    std::string written = *_folder + "/" + std::to_string(number) + (rest.empty() ? std::string() : "/" + rest);
    // The folder's own name may be unreadable too. Checking before anything is recorded means a
    // refused path uses up no number.
    if (libutil::Escape::MakefileUnreadable(written) != std::string::npos) {
        return ext::nullopt;
    }
    if (known == _numbers.end()) {
        _numbers.emplace(prefix, number);
        _targets.push_back(prefix);
    }
    return Written { written, number };
}

std::vector<bool> DepfileLinks::
rewrite(libutil::Filesystem *filesystem) const
{
    std::vector<bool> made(_targets.size(), false);
    if (!_folder) {
        return made;
    }
    // With no targets a missing folder stays missing, but an existing one is still cleared of old
    // links below.
    if (filesystem->type(*_folder) != libutil::FilesystemEntryType::Directory) {
        if (_targets.empty() || !filesystem->createDirectory(*_folder, true)) {
            return made;
        }
    }

    // Collected first and removed afterwards, so the folder does not change while it is being
    // read.
    std::vector<std::string> links;
    filesystem->readDirectory(*_folder, false, [&](std::string const &name) {
        std::string path = *_folder + "/" + name;
        if (filesystem->type(path) == libutil::FilesystemEntryType::SymbolicLink) {
            links.push_back(path);
        }
    });
    for (std::string const &link : links) {
        filesystem->removeSymbolicLink(link);
    }

    for (size_t n = 0; n < _targets.size(); ++n) {
        made[n] = filesystem->writeSymbolicLink(_targets[n], *_folder + "/" + std::to_string(n));
    }
    return made;
}
