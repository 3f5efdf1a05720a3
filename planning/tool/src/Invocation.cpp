/*
 * Defines the values that describe one planned command: what to run, where its dependency report
 * is, and the defaults of a new invocation. Resolvers pass an expanded tool name to Determine,
 * which sorts it into a builtin or an external program.
 */
#include <pbxbuild/Tool/Invocation.h>

using pbxbuild::Tool::Invocation;

Invocation::Executable::
Executable(ext::optional<std::string> const &path, ext::optional<std::string> const &builtin) :
    path   (path),
    builtin(builtin)
{
}

bool Invocation::Executable::
operator==(Executable const &other) const
{
    return path == other.path && builtin == other.builtin;
}

Invocation::Executable Invocation::Executable::
External(std::string const &path)
{
    return Executable(path, ext::nullopt);
}

Invocation::Executable Invocation::Executable::
Builtin(std::string const &name)
{
    return Executable(ext::nullopt, name);
}

ext::optional<Invocation::Executable> Invocation::Executable::
Determine(std::string const &name)
{
    static std::string const prefix = "builtin-";
    if (name.empty()) {
        return ext::nullopt;
    }
    // The prefix stays in the name: "builtin-copy" is kept whole as a builtin, while "clang" is
    // external. A name shorter than the prefix simply compares unequal.
    if (name.compare(0, prefix.size(), prefix) == 0) {
        return Builtin(name);
    }
    return External(name);
}

Invocation::DependencyInfo::
DependencyInfo(dependency::DependencyInfoFormat format, std::string const &path, bool mayBeFile) :
    format   (format),
    path     (path),
    mayBeFile(mayBeFile)
{
}

bool Invocation::DependencyInfo::
operator==(DependencyInfo const &other) const
{
    return format == other.format && path == other.path && mayBeFile == other.mayBeFile;
}

// Resolvers set only what differs from these defaults, so changing one affects each resolver that
// leaves it alone.
Invocation::
Invocation() :
    showEnvironmentInLog   (true),
    createsProductStructure(false),
    waitsForSwiftModules   (false),
    alwaysOutOfDate        (false),
    dependencyInfoOnlyTracks(false),
    priority               (0),
    outputWrite            (OutputWrite::Creates)
{
}
