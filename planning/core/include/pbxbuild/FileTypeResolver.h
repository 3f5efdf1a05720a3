#ifndef pbxbuild_FileTypeResolver_h
#define pbxbuild_FileTypeResolver_h

#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/XC/VersionGroup.h>
#include <pbxspec/Manager.h>

#include <memory>
#include <string>
#include <vector>

namespace libutil { class Filesystem; }

namespace pbxbuild {

/// Chooses the file type of a file: what the project says when that names a
/// known type, else by testing the file against every type of the domains,
/// most derived types first, with "folder" and "file" as the last resort.
class FileTypeResolver {
public:
    FileTypeResolver() = delete;

public:
    /// The type detected from the file at `path`; null when even "file" or
    /// "folder" is unknown, or when the types' bases form a cycle.
    static pbxspec::PBX::FileType::shared_ptr
    Resolve(libutil::Filesystem const *filesystem, pbxspec::Manager::shared_ptr const &manager, std::vector<std::string> const &domains, std::string const &path);

    /// The explicit type, else the last known type, else detection.
    static pbxspec::PBX::FileType::shared_ptr
    Resolve(libutil::Filesystem const *filesystem, pbxspec::Manager::shared_ptr const &manager, std::vector<std::string> const &domains, pbxproj::PBX::FileReference::shared_ptr const &fileReference, std::string const &path);

    /// The version group's type, else detection.
    static pbxspec::PBX::FileType::shared_ptr
    Resolve(libutil::Filesystem const *filesystem, pbxspec::Manager::shared_ptr const &manager, std::vector<std::string> const &domains, pbxproj::XC::VersionGroup::shared_ptr const &versionGroup, std::string const &path);
};

}

#endif
