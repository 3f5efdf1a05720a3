#ifndef pbxproj_PBX_BuildPhase_h
#define pbxproj_PBX_BuildPhase_h

#include <pbxproj/PBX/BuildFile.h>

namespace pbxproj {
namespace PBX {

/// A step of a target's build with the build files it works on. The eight
/// kinds are classes of their own; five of them add nothing to this base.
class BuildPhase : public Object {
public:
    typedef std::shared_ptr<BuildPhase> shared_ptr;
    typedef std::vector<shared_ptr> vector;

    enum class Type {
        Headers = 0,
        Sources = 1,
        Resources = 2,
        Frameworks = 3,
        CopyFiles = 4,
        ShellScript = 5,
        AppleScript = 6,
        Rez = 7,
    };

protected:
    Type _type;
    std::string _name;
    BuildFile::vector _files;
    bool _runOnlyForDeploymentPostprocessing;
    int32_t _buildActionMask;

public:
    BuildPhase(char const *isa, Type type);

public:
    Type type() const { return _type; }
    std::string const &name() const { return _name; }
    /// The build files, in file order.
    BuildFile::vector const &files() const { return _files; }
    bool runOnlyForDeploymentPostprocessing() const { return _runOnlyForDeploymentPostprocessing; }
    /// 0x7FFFFFFF when the file gives none.
    int32_t buildActionMask() const { return _buildActionMask; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
