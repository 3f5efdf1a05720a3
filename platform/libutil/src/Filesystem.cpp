#include <libutil/Filesystem.h>
#include <libutil/DefaultFilesystem.h>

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

Filesystem::~Filesystem() = default;

ext::optional<std::string> Filesystem::findExecutable(std::string const &name, std::vector<std::string> const &paths) const
{
    if (name.empty()) {
        return ext::nullopt;
    }
    if (name.find('/') != std::string::npos) {
        if (isExecutable(name)) {
            return name;
        }
        return ext::nullopt;
    }
    for (std::string const &folder : paths) {
        if (folder.empty()) {
            continue;
        }
        std::string candidate = JoinFolder(folder, name);
        if (isExecutable(candidate)) {
            return candidate;
        }
    }
    return ext::nullopt;
}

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
    static DefaultFilesystem filesystem;
    return &filesystem;
}

}
