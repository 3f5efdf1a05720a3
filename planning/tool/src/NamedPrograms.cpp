/*
 * Finds the programs that build settings name. Choosing walks a list of settings in order and
 * stops at the first one with a value, which yields either a path or an error message; later
 * settings are not a fallback for a program that cannot be found. Lookups are remembered by name,
 * misses included, for the life of the object. An object made without a filesystem accepts a name
 * as it stands.
 */
#include <pbxbuild/Tool/NamedPrograms.h>

#include <libutil/Filesystem.h>
#include <libutil/FSUtil.h>

#include <utility>

using pbxbuild::Tool::NamedPrograms;
using libutil::FSUtil;

NamedPrograms::
NamedPrograms() :
    _filesystem(nullptr)
{
}

NamedPrograms::
NamedPrograms(libutil::Filesystem const *filesystem, std::vector<std::string> folders, std::string projectDirectory) :
    _filesystem      (filesystem),
    _folders         (std::move(folders)),
    _projectDirectory(std::move(projectDirectory))
{
}

ext::optional<std::string> NamedPrograms::
find(std::string const &name) const
{
    if (_filesystem == nullptr) {
        return name;
    }
    auto known = _found.find(name);
    if (known != _found.end()) {
        return known->second;
    }
    ext::optional<std::string> found;
    // A name with a slash is a path from the project directory: "tools/gen" in "/p" means
    // "/p/tools/gen". A bare name is searched for in the folders.
    if (name.find('/') != std::string::npos) {
        std::string path = FSUtil::ResolveRelativePath(name, _projectDirectory);
        if (_filesystem->isExecutable(path)) {
            found = path;
        }
    } else {
        found = _filesystem->findExecutable(name, _folders);
    }
    _found.emplace(name, found);
    return found;
}

NamedPrograms::Choice NamedPrograms::
choose(pbxsetting::Environment const &environment, std::vector<std::string> const &settings) const
{
    Choice choice;
    for (std::string const &setting : settings) {
        std::string value = environment.resolve(setting);
        if (value.empty()) {
            continue;
        }
        if (ext::optional<std::string> path = find(value)) {
            choice.path = *path;
            return choice;
        }

        std::string named = value;
        std::string reason = "which cannot be found in the program folders or PATH";
        if (value.find('/') != std::string::npos) {
            named = FSUtil::ResolveRelativePath(value, _projectDirectory);
            // The filesystem cannot be null here, because without one the lookup succeeds and
            // choose has already returned.
            reason = _filesystem->exists(named) ? "which is not an executable file" : "which cannot be found";
        }
        choice.error = "error: " + setting + " of target '" + environment.resolve("TARGET_NAME") + "' names " + named + ", " + reason;
        return choice;
    }
    // With all settings empty, neither a path nor an error has been set.
    return choice;
}
