#ifndef pbxbuild_Tool_NamedPrograms_h
#define pbxbuild_Tool_NamedPrograms_h

#include <pbxsetting/Environment.h>
#include <ext/optional.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace libutil { class Filesystem; }

namespace pbxbuild {
namespace Tool {

/// The programs that a target's settings name for its tools: `CC`,
/// `CPLUSPLUS`, `LD`, `LDPLUSPLUS` and their per-architecture forms name
/// the compiler or the link's driver to run in place of the tool's own,
/// `C_COMPILER_LAUNCHER` a program put before the compiler. A value with a
/// "/" is a path, one relative to the project's folder taken from there; a
/// bare name is looked for in the folders the build finds its programs in
/// (the developer directory's and PATH).
class NamedPrograms {
public:
    /// What the settings name.
    struct Choice {
        /// The program found; empty when no setting has a value, and the
        /// tool's own program stays.
        std::string path;
        /// The error line when the program named cannot be run.
        ext::optional<std::string> error;
    };

private:
    libutil::Filesystem const *_filesystem;
    std::vector<std::string> _folders;
    std::string _projectDirectory;
    /* What each name found: a target asks for the same programs on every
     * compile. */
    mutable std::unordered_map<std::string, ext::optional<std::string>> _found;

public:
    /// Programs taken as the settings write them, unchecked.
    NamedPrograms();
    /// Programs found on `filesystem` in `folders`, and a relative path
    /// from `projectDirectory`.
    NamedPrograms(libutil::Filesystem const *filesystem, std::vector<std::string> folders, std::string projectDirectory);

public:
    /// The program the first of `settings` that has a value in
    /// `environment` names (the others are not read), found; an error
    /// naming the setting, the target and the program when it is not
    /// there or cannot be run.
    Choice choose(pbxsetting::Environment const &environment, std::vector<std::string> const &settings) const;

    /// Where the program `name` is: a path as it is (a relative one from
    /// the project's folder), a bare name in the program folders; none
    /// when that is no executable file. As written when unchecked.
    ext::optional<std::string> find(std::string const &name) const;
};

}
}

#endif
