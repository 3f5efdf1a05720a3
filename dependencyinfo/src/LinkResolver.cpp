#include <dependency/LinkResolver.h>

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <algorithm>

using dependency::LinkResolver;
using libutil::FSUtil;

namespace {

/* The components of `path` to walk, the first last; ".." is kept, as
 * only the walk can tell where it leads. */
std::vector<std::string> Pending(std::string const &path)
{
    std::vector<std::string> components;
    for (size_t start = 0, end; start <= path.size(); start = end + 1) {
        end = std::min(path.find('/', start), path.size());
        if (end > start) {
            components.push_back(path.substr(start, end - start));
        }
    }
    std::reverse(components.begin(), components.end());
    return components;
}

std::string Join(std::string const &folder, std::string const &name)
{
    return folder == "/" ? folder + name : folder + "/" + name;
}

}

LinkResolver::
LinkResolver(libutil::Filesystem const *filesystem) :
    _filesystem(filesystem)
{
}

std::string LinkResolver::
resolve(std::string const &path)
{
    std::string tidy = FSUtil::TidyPath(path);
    if (!FSUtil::IsAbsolutePath(tidy) || tidy == "/") {
        return FSUtil::NormalizePath(tidy);
    }

    /* The files of one folder share its walk. */
    Walked const &parent = folder(FSUtil::GetDirectoryName(tidy));
    std::string name = FSUtil::GetBaseName(tidy);
    if (parent.loop) {
        return FSUtil::NormalizePath(tidy);
    }
    if (!parent.exists) {
        return FSUtil::NormalizePath(Join(parent.path, name));
    }
    Walked walked = walk(parent.path, { name });
    return walked.loop ? FSUtil::NormalizePath(tidy) : walked.path;
}

std::vector<std::string> LinkResolver::
resolve(std::vector<std::string> const &paths)
{
    std::vector<std::string> resolved;
    resolved.reserve(paths.size());
    for (std::string const &path : paths) {
        resolved.push_back(resolve(path));
    }
    return resolved;
}

LinkResolver::Walked const &LinkResolver::
folder(std::string const &path)
{
    auto found = _folders.find(path);
    if (found == _folders.end()) {
        found = _folders.emplace(path, walk("/", Pending(path))).first;
    }
    return found->second;
}

/* Walks `pending` (the next component last) from the folder `start`, which
 * exists and holds no link. */
LinkResolver::Walked LinkResolver::
walk(std::string const &start, std::vector<std::string> pending) const
{
    std::string current = start;
    size_t followed = 0;
    while (!pending.empty()) {
        std::string component = std::move(pending.back());
        pending.pop_back();
        if (component == ".") {
            continue;
        }
        if (component == "..") {
            current = FSUtil::GetDirectoryName(current);
            continue;
        }

        std::string next = Join(current, component);
        ext::optional<libutil::FilesystemEntryType> type = _filesystem->type(next);
        ext::optional<std::string> target;
        if (type == libutil::FilesystemEntryType::SymbolicLink) {
            target = _filesystem->readSymbolicLink(next);
        }
        if (!type || (type == libutil::FilesystemEntryType::SymbolicLink && !target)) {
            /* Not there (yet): the rest stays as it is. */
            for (auto rest = pending.rbegin(); rest != pending.rend(); ++rest) {
                next += "/" + *rest;
            }
            return { FSUtil::NormalizePath(next), false, false };
        }
        if (target) {
            if (++followed > MaximumLinksFollowed) {
                return { std::string(), false, true };
            }
            if (FSUtil::IsAbsolutePath(*target)) {
                current = "/";
            }
            std::vector<std::string> components = Pending(*target);
            pending.insert(pending.end(), components.begin(), components.end());
            continue;
        }
        current = std::move(next);
    }
    return { current, true, false };
}
