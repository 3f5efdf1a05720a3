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
    _folders.emplace("/", Walked { "/", true, false });
}

std::string LinkResolver::
resolve(std::string const &path)
{
    std::string tidy = FSUtil::TidyPath(path);
    if (!FSUtil::IsAbsolutePath(tidy) || tidy == "/") {
        return FSUtil::NormalizePath(tidy);
    }
    Walked walked = below(folder(FSUtil::GetDirectoryName(tidy)), FSUtil::GetBaseName(tidy));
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

/* The walk of the absolute, tidy folder `path`, each folder above it
 * walked once: the files of one folder, and the folders below one, share
 * its walk. */
LinkResolver::Walked const &LinkResolver::
folder(std::string const &path)
{
    std::vector<std::string> unwalked;
    std::string current = path;
    while (_folders.find(current) == _folders.end()) {
        unwalked.push_back(current);
        current = FSUtil::GetDirectoryName(current);
    }
    Walked const *walked = &_folders.at(current);
    for (auto entry = unwalked.rbegin(); entry != unwalked.rend(); ++entry) {
        walked = &_folders.emplace(*entry, below(*walked, FSUtil::GetBaseName(*entry))).first->second;
    }
    return *walked;
}

/* The walk of `name` in the folder that `parent` walked to. */
LinkResolver::Walked LinkResolver::
below(Walked const &parent, std::string const &name) const
{
    if (parent.loop) {
        return parent;
    }
    if (!parent.exists) {
        return { FSUtil::NormalizePath(Join(parent.path, name)), false, false };
    }
    return walk(parent.path, { name });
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
