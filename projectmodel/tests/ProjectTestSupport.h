#ifndef pbxproj_tests_ProjectTestSupport_h
#define pbxproj_tests_ProjectTestSupport_h

#include <pbxproj/pbxproj.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace projtest {

/// The bundle every inline fixture is loaded from.
extern char const *const BundlePath;

/// What one load gave: the project (empty on failure) and everything it
/// wrote to standard error.
struct Load {
    pbxproj::PBX::Project::shared_ptr project;
    std::string errors;
};

/// Loads the whole text of a project.pbxproj file from `BundlePath` in a
/// memory filesystem.
Load OpenText(std::string const &text);

/// Loads a file with archive version 1, object version 46, the given
/// entries inside "objects" and "ROOT" as the root object.
Load OpenObjects(std::string const &objects);

/// A root project object "ROOT" with main group "MAIN", plus `extra` keys,
/// and a main group listing `children`; for fixtures about other objects.
std::string ProjectObjects(std::string const &extra, std::string const &children);

/// Runs `body` and gives what it wrote to standard error.
std::string Stderr(std::function<void()> const &body);

/// The lines of `text`, without their line ends.
std::vector<std::string> Lines(std::string const &text);

/// The object the load made for `identifier`, as a `T`; null when there is
/// none or it is of another class.
template<typename T>
std::shared_ptr<T> Object(pbxproj::PBX::Project::shared_ptr const &project, std::string const &identifier)
{
    if (project == nullptr) {
        return nullptr;
    }
    auto it = project->objects().find(identifier);
    if (it == project->objects().end()) {
        return nullptr;
    }
    return std::dynamic_pointer_cast<T>(it->second);
}

}

#endif
