#ifndef pbxbuild_Tool_SearchPaths_h
#define pbxbuild_Tool_SearchPaths_h

#include <string>
#include <vector>

namespace pbxsetting { class Environment; }

namespace pbxbuild {
namespace Tool {

/// A target's header, user-header, framework and library search paths, as
/// compiles and links pass them.
class SearchPaths {
public:
    std::vector<std::string> headerSearchPaths;
    std::vector<std::string> userHeaderSearchPaths;
    std::vector<std::string> frameworkSearchPaths;
    std::vector<std::string> librarySearchPaths;

public:
    SearchPaths(
        std::vector<std::string> const &headerSearchPaths,
        std::vector<std::string> const &userHeaderSearchPaths,
        std::vector<std::string> const &frameworkSearchPaths,
        std::vector<std::string> const &librarySearchPaths);

public:
    /// The four lists from the target's search-path settings, each entry
    /// rebased into the SDK and expanded like `ExpandRecursive`.
    static SearchPaths Create(pbxsetting::Environment const &settings, std::string const &workingDirectory);

    /// `paths` in order, each one rebased into `SDKROOT` when it names a
    /// system folder ("/System...", "/usr...") that the SDK holds, and an
    /// entry ending in "**" replaced by its folder and every folder below it
    /// (relative folders are listed against `workingDirectory`). Asks the
    /// process's own filesystem.
    static std::vector<std::string> ExpandRecursive(std::vector<std::string> const &paths, pbxsetting::Environment const &settings, std::string const &workingDirectory);
};

}
}

#endif
