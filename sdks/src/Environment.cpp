/*
 * Works out which developer folder is in use and changes the system-wide choice. `DeveloperRoot`
 * asks its sources in falling precedence, first the environment variable, then the select links,
 * then fixed folders, and returns the first answer. `WriteDeveloperRoot` replaces only the system
 * link, so its choice takes effect when neither the variable nor the user's own link gives an
 * answer.
 */
#include <xcsdk/Environment.h>

#include "LinkTarget.h"

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <process/Context.h>
#include <process/User.h>

namespace xcsdk {

namespace {

char const *const DeveloperDirVariable = "DEVELOPER_DIR";
char const *const BundleDeveloperSuffix = "/Contents/Developer";
char const *const UserSelectLink = "/.xcsdk/xcode_select_link";
char const *const SystemSelectLink = "/var/db/xcode_select_link";
char const *const ThirdSelectLink = "/usr/share/xcode-select/xcode_dir_path";
char const *const DefaultDeveloperDirs[] = {
    "/Applications/Xcode.app/Contents/Developer",
    "/Developer",
};

bool IsFolder(libutil::Filesystem const *filesystem, std::string const &path)
{
    return filesystem->type(path) == libutil::FilesystemEntryType::Directory;
}

/* A root given as an application bundle stands for the developer folder
 * inside it; a root given as a link stands for the link's target. */
std::string ResolveDeveloperRoot(libutil::Filesystem const *filesystem, std::string const &path)
{
    std::string result = path;
    // "/Applications/Xcode.app" becomes "/Applications/Xcode.app/Contents/Developer" if that
    // folder exists; otherwise the path stays as given.
    if (IsFolder(filesystem, path + BundleDeveloperSuffix)) {
        result = path + BundleDeveloperSuffix;
    }
    // Only one link is followed, and the bundle test is not repeated on its target.
    if (filesystem->type(result) == libutil::FilesystemEntryType::SymbolicLink) {
        if (ext::optional<std::string> target = ReadLinkTarget(filesystem, result)) {
            result = *target;
        }
    }
    return result;
}

}

ext::optional<std::string>
Environment::DeveloperRoot(process::User const *user, process::Context const *context, libutil::Filesystem const *filesystem)
{
    if (ext::optional<std::string> value = context->environmentVariable(DeveloperDirVariable)) {
        // When the adjustment gives nothing, the search goes on as if the variable were unset.
        if (ext::optional<std::string> adjusted = context->adjustedValue(*value)) {
            return ResolveDeveloperRoot(filesystem, *adjusted);
        }
    }

    std::vector<std::string> links;
    if (ext::optional<std::string> const &home = user->homeDirectory()) {
        links.push_back(*home + UserSelectLink);
    }
    links.push_back(SystemSelectLink);
    links.push_back(ThirdSelectLink);
    for (std::string const &link : links) {
        // The first link that can be read decides. Its target is returned as it stands, without
        // the folder test that the defaults below must pass.
        if (ext::optional<std::string> target = ReadLinkTarget(filesystem, link)) {
            return target;
        }
    }

    for (char const *folder : DefaultDeveloperDirs) {
        if (IsFolder(filesystem, folder)) {
            return std::string(folder);
        }
    }

    return ext::nullopt;
}

bool Environment::WriteDeveloperRoot(libutil::Filesystem *filesystem, ext::optional<std::string> const &root)
{
    if (filesystem->exists(SystemSelectLink)) {
        if (!filesystem->removeSymbolicLink(SystemSelectLink)) {
            return false;
        }
    }

    // Without a root the work ends at the removal above, which clears the system choice.
    if (root) {
        // The bundle is resolved before writing because `DeveloperRoot` does not resolve what it
        // reads from a link.
        std::string developerRoot = ResolveDeveloperRoot(filesystem, libutil::FSUtil::NormalizePath(*root));
        if (!filesystem->writeSymbolicLink(developerRoot, SystemSelectLink)) {
            return false;
        }
    }

    return true;
}

}
