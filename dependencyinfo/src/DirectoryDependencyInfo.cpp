#include <dependency/DirectoryDependencyInfo.h>

#include <libutil/Filesystem.h>

using dependency::DependencyInfo;
using dependency::DirectoryDependencyInfo;

DirectoryDependencyInfo::
DirectoryDependencyInfo(std::string const &directory, DependencyInfo const &dependencyInfo) :
    _directory(directory),
    _dependencyInfo(dependencyInfo)
{
}

ext::optional<DirectoryDependencyInfo> DirectoryDependencyInfo::
Deserialize(libutil::Filesystem const *filesystem, std::string const &directory)
{
    /* A folder named through symbolic links is listed like the folder. */
    std::string resolved = filesystem->resolvePath(directory);
    ext::optional<libutil::FilesystemEntryType> type = filesystem->type(resolved.empty() ? directory : resolved);
    if (!type || *type != libutil::FilesystemEntryType::Directory) {
        return ext::nullopt;
    }

    /* A folder that cannot be listed in full (one below it unreadable)
     * cannot stand for its contents. */
    std::vector<std::string> inputs;
    bool listed = filesystem->readDirectory(directory, true, [&](std::string const &name) {
        inputs.push_back(directory + "/" + name);
    });
    if (!listed) {
        return ext::nullopt;
    }

    return DirectoryDependencyInfo(directory, DependencyInfo(inputs, std::vector<std::string>()));
}
