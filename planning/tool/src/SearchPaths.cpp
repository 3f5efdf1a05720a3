/*
 * Search-path settings hold words that may name system folders, which a
 * build against an SDK must find inside the SDK, and recursive entries (a
 * folder followed by two stars) that stand for a folder and every folder
 * below it. Both are decided against the real filesystem while planning.
 *
 * A recursive entry leaves out the folders that hold no headers or
 * libraries of their own: those whose name matches a pattern of
 * EXCLUDED_RECURSIVE_SEARCH_PATH_SUBDIRECTORIES (version-control folders,
 * bundles, projects...), and everything below them, unless the name also
 * matches a pattern of INCLUDED_RECURSIVE_SEARCH_PATH_SUBDIRECTORIES.
 */

#include <pbxbuild/Tool/SearchPaths.h>

#include <libutil/FSUtil.h>
#include <libutil/Filesystem.h>
#include <libutil/Wildcard.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/Type.h>

#include <algorithm>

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
    ext::optional<std::vector<std::string>> _excluded;
    std::vector<std::string> _included;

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
            if (!_excluded) {
                _excluded = pbxsetting::Type::ParseList(_settings.resolve("EXCLUDED_RECURSIVE_SEARCH_PATH_SUBDIRECTORIES"));
                _included = pbxsetting::Type::ParseList(_settings.resolve("INCLUDED_RECURSIVE_SEARCH_PATH_SUBDIRECTORIES"));
            }
            addFoldersBelow(FSUtil::ResolveRelativePath(base, _workingDirectory), base + "/", result);
            return;
        }

        result->push_back(path);
    }

private:
    static bool Matches(std::vector<std::string> const &patterns, std::string const &name)
    {
        return std::any_of(patterns.begin(), patterns.end(), [&](std::string const &pattern) {
            return libutil::Wildcard::Match(pattern, name);
        });
    }

    /* Each folder is followed by the folders below it, in the order the
     * filesystem lists them. */
    void addFoldersBelow(std::string const &folder, std::string const &prefix, std::vector<std::string> *result)
    {
        std::vector<std::string> names;
        _filesystem->readDirectory(folder, false, [&](std::string const &name) {
            names.push_back(name);
        });
        for (std::string const &name : names) {
            std::string path = folder + "/" + name;
            if (!IsDirectory(_filesystem, path) || (Matches(*_excluded, name) && !Matches(_included, name))) {
                continue;
            }
            result->push_back(prefix + name);
            addFoldersBelow(path, prefix + name + "/", result);
        }
    }

public:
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
