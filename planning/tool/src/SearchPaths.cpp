/*
 * Search-path settings hold words that may name system folders, which a
 * build against an SDK must find inside the SDK, and recursive entries (a
 * folder followed by two stars) that stand for a folder and every folder
 * below it. Both are decided against the real filesystem while planning.
 */

#include <pbxbuild/Tool/SearchPaths.h>

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Type.h>

using pbxbuild::Tool::SearchPaths;
using libutil::FSUtil;
using libutil::Filesystem;
using libutil::FilesystemEntryType;

namespace {

bool
IsDirectory(Filesystem const *filesystem, std::string const &path)
{
    ext::optional<FilesystemEntryType> type = filesystem->type(path);
    return type && *type == FilesystemEntryType::Directory;
}

bool
BeginsWith(std::string const &text, char const *prefix)
{
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

/* Rebasing asks for SDKROOT only when an entry needs it. */
class Expander {
private:
    pbxsetting::Environment const &_settings;
    std::string const &_workingDirectory;
    Filesystem const *_filesystem;
    ext::optional<std::string> _sdkRoot;

public:
    Expander(pbxsetting::Environment const &settings, std::string const &workingDirectory) :
        _settings        (settings),
        _workingDirectory(workingDirectory),
        _filesystem      (Filesystem::GetDefaultUNSAFE())
    {
    }

    void expand(std::string path, std::vector<std::string> *result)
    {
        if (BeginsWith(path, "/System") || BeginsWith(path, "/usr")) {
            if (!_sdkRoot) {
                _sdkRoot = _settings.resolve("SDKROOT");
            }
            std::string candidate = FSUtil::NormalizePath(*_sdkRoot + path);
            if (IsDirectory(_filesystem, candidate)) {
                path = candidate;
            }
        }

        if (path.size() >= 2 && path.compare(path.size() - 2, 2, "**") == 0) {
            std::string base = path.substr(0, path.size() - 2);
            result->push_back(base);
            std::string root = FSUtil::ResolveRelativePath(base, _workingDirectory);
            _filesystem->readDirectory(root, true, [&](std::string const &name) {
                if (IsDirectory(_filesystem, root + "/" + name)) {
                    result->push_back(base + "/" + name);
                }
            });
            return;
        }

        result->push_back(path);
    }

    void expandSetting(std::string const &name, std::vector<std::string> *result)
    {
        for (std::string const &path : pbxsetting::Type::ParseList(_settings.resolve(name))) {
            expand(path, result);
        }
    }
};

}

SearchPaths::
SearchPaths(
    std::vector<std::string> const &headerSearchPaths,
    std::vector<std::string> const &userHeaderSearchPaths,
    std::vector<std::string> const &frameworkSearchPaths,
    std::vector<std::string> const &librarySearchPaths) :
    headerSearchPaths    (headerSearchPaths),
    userHeaderSearchPaths(userHeaderSearchPaths),
    frameworkSearchPaths (frameworkSearchPaths),
    librarySearchPaths   (librarySearchPaths)
{
}

SearchPaths SearchPaths::
Create(pbxsetting::Environment const &settings, std::string const &workingDirectory)
{
    Expander expander(settings, workingDirectory);

    std::vector<std::string> header;
    expander.expandSetting("PRODUCT_TYPE_HEADER_SEARCH_PATHS", &header);
    expander.expandSetting("HEADER_SEARCH_PATHS", &header);

    std::vector<std::string> userHeader;
    expander.expandSetting("USER_HEADER_SEARCH_PATHS", &userHeader);

    std::vector<std::string> framework;
    expander.expandSetting("FRAMEWORK_SEARCH_PATHS", &framework);
    expander.expandSetting("PRODUCT_TYPE_FRAMEWORK_SEARCH_PATHS", &framework);

    std::vector<std::string> library;
    expander.expandSetting("LIBRARY_SEARCH_PATHS", &library);

    return SearchPaths(header, userHeader, framework, library);
}

std::vector<std::string> SearchPaths::
ExpandRecursive(std::vector<std::string> const &paths, pbxsetting::Environment const &settings, std::string const &workingDirectory)
{
    Expander expander(settings, workingDirectory);
    std::vector<std::string> result;
    for (std::string const &path : paths) {
        expander.expand(path, &result);
    }
    return result;
}
