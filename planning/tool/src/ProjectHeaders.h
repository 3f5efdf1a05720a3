#ifndef pbxbuild_Tool_ProjectHeaders_h
#define pbxbuild_Tool_ProjectHeaders_h

#include <libutil/Filesystem.h>
#include <pbxproj/PBX/Project.h>
#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// The headers of a project as the header maps of each of its targets take
/// them, with the maps that are alike for every target already written:
/// the all-targets, non-framework-targets and project-files maps.
class ProjectHeaders {
public:
    /// A header: its file name and its folder with a "/" after it.
    struct Header {
        std::string name;
        std::string folder;
    };

    /// A header of a headers phase of one of the project's targets.
    struct PhaseHeader {
        pbxproj::PBX::Target const *target;
        Header header;
        /// The target's product name, a "/" and the file name.
        std::string qualified;
        /// Public or private rather than a project header.
        bool exported;
        /// The target is native and its product type no framework type.
        bool nonFramework;
    };

public:
    /// The project's file references that are headers, in project order.
    std::vector<Header> projectHeaders;
    /// For each folder holding some of them (normalized, with no "/" at
    /// its end), the indexes of those in `projectHeaders`, in order.
    std::unordered_map<std::string, std::vector<size_t>> folders;
    /// The headers of every headers phase, in target, phase and file order.
    std::vector<PhaseHeader> phaseHeaders;

    std::vector<uint8_t> allTargetsMap;
    std::vector<uint8_t> nonFrameworkMap;
    std::vector<uint8_t> projectFilesMap;

public:
    /// The headers of `project`, their paths expanded in `settings`, typed
    /// by `manager` or, where the project names no type it knows, from the
    /// file in `filesystem`. Worked out on first use and shared with later
    /// calls for the same project whose settings give the same text for
    /// every setting the paths name, and whose types come out the same.
    static std::shared_ptr<ProjectHeaders const> Get(
        libutil::Filesystem const *filesystem,
        pbxspec::Manager::shared_ptr const &manager,
        pbxproj::PBX::Project::shared_ptr const &project,
        pbxsetting::Environment const &settings);
};

}
}

#endif
