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
    ext::optional<libutil::FilesystemEntryType> type = filesystem->type(directory);
    if (!type || *type != libutil::FilesystemEntryType::Directory) {
        return ext::nullopt;
    }

    /* Whatever the listing reports counts, even when it stops early. */
    std::vector<std::string> inputs;
    (void)filesystem->readDirectory(directory, true, [&](std::string const &name) {
        inputs.push_back(directory + "/" + name);
    });

    return DirectoryDependencyInfo(directory, DependencyInfo(inputs, std::vector<std::string>()));
}
