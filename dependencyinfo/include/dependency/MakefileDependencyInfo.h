#ifndef dependency_MakefileDependencyInfo_h
#define dependency_MakefileDependencyInfo_h

#include <dependency/DependencyInfo.h>
#include <ext/optional.h>

#include <string>
#include <vector>

namespace dependency {

/// The makefile form, as compilers write it: rules of one target, a colon
/// and the prerequisites. Each rule is one `DependencyInfo` whose outputs are
/// the rule's targets and whose inputs are its prerequisites.
class MakefileDependencyInfo {
private:
    std::vector<DependencyInfo> _dependencyInfo;

public:
    MakefileDependencyInfo();

public:
    std::vector<DependencyInfo> const &dependencyInfo() const { return _dependencyInfo; }
    std::vector<DependencyInfo> &dependencyInfo() { return _dependencyInfo; }

public:
    /// The rules as text, paths escaped for a depfile reader, one
    /// prerequisite per continuation line, rules separated by an empty line
    /// and no line feed after the last one.
    std::string serialize() const;

    /// The rules in `contents`; empty when the text is not a valid
    /// dependency makefile (a target without a colon, a second colon, an
    /// unescaped "%", a comment inside a target).
    static ext::optional<MakefileDependencyInfo> Deserialize(std::string const &contents);

    /// The one line that says an input is left out of a depfile, as Ninja
    /// cannot read `path` back (at its byte `unreadable`), with `others`
    /// more left out beside it: a change to them does not make `made` again.
    static std::string LeftOutWarning(std::string const &path, size_t unreadable, std::string const &made, size_t others = 0);

    /// ", nor N other paths" for `others` more paths left out beside one
    /// (nothing for none), and the end of the line saying what a change to
    /// them does not make again.
    static std::string LeftOutEnding(size_t others, std::string const &made);
};

}

#endif
