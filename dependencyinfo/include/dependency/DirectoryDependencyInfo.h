#ifndef dependency_DirectoryDependencyInfo_h
#define dependency_DirectoryDependencyInfo_h

#include <dependency/DependencyInfo.h>
#include <ext/optional.h>

#include <string>

namespace libutil { class Filesystem; }

namespace dependency {

/// The directory form: every entry below a folder is an input of the tool
/// run. There is no writer; the folder itself is the report.
class DirectoryDependencyInfo {
private:
    std::string _directory;
    DependencyInfo _dependencyInfo;

public:
    DirectoryDependencyInfo(std::string const &directory, DependencyInfo const &dependencyInfo);

public:
    /// The folder as given to the reader.
    std::string const &directory() const { return _directory; }
    DependencyInfo const &dependencyInfo() const { return _dependencyInfo; }

public:
    /// The folder's recursive listing, each entry joined to `directory` with
    /// "/", as inputs (no outputs); empty when `directory` is not a folder.
    static ext::optional<DirectoryDependencyInfo> Deserialize(libutil::Filesystem const *filesystem, std::string const &directory);
};

}

#endif
