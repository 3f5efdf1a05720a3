/*
 * Finds the schemes stored in a container folder and picks a default among them. Open() checks the
 * folders, then has loadFolder() append the shared schemes and, when a user is given, that user's
 * schemes to one list. The order of these calls matters, since both the default and lookups by
 * name take the first match. A scheme that cannot be loaded costs a warning, not the whole group.
 */
#include <xcscheme/SchemeGroup.h>

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>

#include <cstdio>

namespace xcscheme {

namespace {

char const SchemeExtension[] = "xcscheme";

bool IsDirectory(libutil::Filesystem const *filesystem, std::string const &path)
{
    return filesystem->type(path) == libutil::FilesystemEntryType::Directory;
}

}

SchemeGroup::SchemeGroup(std::string containerDirectory, std::string containerPath, std::string name) :
    _containerDirectory(std::move(containerDirectory)),
    _containerPath(std::move(containerPath)),
    _name(std::move(name))
{
}

std::shared_ptr<SchemeGroup> SchemeGroup::Open(libutil::Filesystem const *filesystem, ext::optional<std::string> const &user, std::string const &containerDirectory, std::string const &containerPath, std::string const &name)
{
    if (containerPath.empty() || containerDirectory.empty()) {
        return nullptr;
    }

    /* Both folders may be reached through symbolic links. */
    std::string const realContainerPath = filesystem->resolvePath(containerPath);
    std::string const realContainerDirectory = filesystem->resolvePath(containerDirectory);
    // The resolved paths serve this check alone; the group keeps and scans the paths as they were
    // given.
    if (realContainerPath.empty() || !IsDirectory(filesystem, realContainerPath) ||
        realContainerDirectory.empty() || !IsDirectory(filesystem, realContainerDirectory)) {
        return nullptr;
    }

    std::shared_ptr<SchemeGroup> group(new SchemeGroup(containerDirectory, containerPath, name));
    // Shared schemes go first, so they win over a user scheme of the same name.
    group->loadFolder(filesystem, containerPath + "/xcshareddata/xcschemes", ext::nullopt);
    if (user) {
        group->loadFolder(filesystem, containerPath + "/xcuserdata/" + *user + ".xcuserdatad/xcschemes", user);
    }

    // No scheme bears the group's name, so the first one loaded stands in. With no schemes at all
    // the default stays null.
    if (group->_defaultScheme == nullptr && !group->_schemes.empty()) {
        group->_defaultScheme = group->_schemes.front();
    }
    return group;
}

void SchemeGroup::loadFolder(libutil::Filesystem const *filesystem, std::string const &folder, ext::optional<std::string> const &user)
{
    std::vector<std::string> entries;
    /* A missing folder has no schemes; that is not a failure. */
    filesystem->readDirectory(folder, false, [&](std::string const &entry) {
        entries.push_back(entry);
    });

    // Names are collected before any file is opened, so no scheme is loaded from inside the
    // directory callback.
    for (std::string const &entry : entries) {
        if (libutil::FSUtil::GetFileExtension(entry) != SchemeExtension) {
            continue;
        }

        /* Only the extension goes: "My.App.xcscheme" is the scheme "My.App". */
        std::string const name = entry.substr(0, entry.size() - (sizeof(SchemeExtension) - 1) - 1);

        auto scheme = XC::Scheme::Open(filesystem, name, user.value_or(std::string()), folder + "/" + entry);
        if (scheme == nullptr) {
            fprintf(stderr, "warning: failed parsing %s scheme '%s'\n", user ? "user" : "shared", name.c_str());
            continue;
        }

        _schemes.push_back(scheme);
        // The null test keeps the first match when the user folder has the same name again.
        if (_defaultScheme == nullptr && name == _name) {
            _defaultScheme = scheme;
        }
    }
}

// Linear search by exact name; null when nothing matches. A later duplicate can be reached only
// through the full list.
std::shared_ptr<XC::Scheme> SchemeGroup::scheme(std::string const &name) const
{
    for (auto const &scheme : _schemes) {
        if (scheme->name() == name) {
            return scheme;
        }
    }
    return nullptr;
}

}
