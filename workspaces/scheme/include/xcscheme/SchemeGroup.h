#ifndef xcscheme_SchemeGroup_h
#define xcscheme_SchemeGroup_h

#include <xcscheme/XC/Scheme.h>

#include <ext/optional.h>

#include <memory>
#include <string>
#include <vector>

namespace libutil {
class Filesystem;
}

namespace xcscheme {

/// The schemes of one project or workspace folder: the shared ones, then
/// one user's own, with the default among them. Not changed after loading.
class SchemeGroup {
private:
    std::string _containerDirectory;
    std::string _containerPath;
    std::string _name;
    std::vector<std::shared_ptr<XC::Scheme>> _schemes;
    std::shared_ptr<XC::Scheme> _defaultScheme;

private:
    SchemeGroup(std::string containerDirectory, std::string containerPath, std::string name);

public:
    /// Loads every scheme of the folder `containerPath` (in
    /// `containerDirectory`, named `name`), and `user`'s own when given. A
    /// scheme file that fails to load prints a warning and is left out.
    /// Null when a path is empty or either folder is not a directory; a
    /// folder without schemes gives an empty group.
    static std::shared_ptr<SchemeGroup> Open(libutil::Filesystem const *filesystem, ext::optional<std::string> const &user, std::string const &containerDirectory, std::string const &containerPath, std::string const &name);

public:
    /// The first scheme named exactly `name`; null when there is none.
    std::shared_ptr<XC::Scheme> scheme(std::string const &name) const;

public:
    std::string const &containerDirectory() const { return _containerDirectory; }
    std::string const &containerPath() const { return _containerPath; }
    std::string const &name() const { return _name; }
    /// Shared schemes first, then the user's, each in listing order.
    std::vector<std::shared_ptr<XC::Scheme>> const &schemes() const { return _schemes; }
    /// The first scheme named like the group, else the first scheme; null
    /// when the group is empty.
    std::shared_ptr<XC::Scheme> const &defaultScheme() const { return _defaultScheme; }

private:
    /// Loads the schemes of one folder: shared ones without `user`.
    void loadFolder(libutil::Filesystem const *filesystem, std::string const &folder, ext::optional<std::string> const &user);
};

}

#endif
