#ifndef pbxbuild_Phase_File_h
#define pbxbuild_Phase_File_h

#include <pbxbuild/Tool/Input.h>
#include <pbxproj/PBX/BuildFile.h>
#include <pbxsetting/Environment.h>

#include <vector>

namespace libutil { class Filesystem; }

namespace pbxbuild {
namespace Phase {

class Environment;

/// Turns a phase's build files into tool inputs.
class File {
public:
    File() = delete;

public:
    /// One input per file reference or version group, one per file of a
    /// variant group (carrying its region) and one per product of another
    /// project's target, with the file type, the target's build rule and
    /// the build file's flags and attributes. Paths are expanded in
    /// `environment`. Build files that name nothing usable are reported on
    /// standard error and left out.
    static std::vector<Tool::Input> ResolveBuildFiles(
        libutil::Filesystem const *filesystem,
        Environment const &phaseEnvironment,
        pbxsetting::Environment const &environment,
        pbxproj::PBX::BuildFile::vector const &buildFiles);
};

}
}

#endif
