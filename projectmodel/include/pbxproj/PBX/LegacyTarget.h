#ifndef pbxproj_PBX_LegacyTarget_h
#define pbxproj_PBX_LegacyTarget_h

#include <pbxproj/PBX/Target.h>
#include <pbxsetting/Value.h>

namespace pbxproj {
namespace PBX {

/// A target built by running an outside build tool ("PBXLegacyTarget").
class LegacyTarget : public Target {
public:
    typedef std::shared_ptr<LegacyTarget> shared_ptr;

protected:
    std::string _buildWorkingDirectory;
    std::string _buildToolPath;
    pbxsetting::Value _buildArgumentsString;
    bool _passBuildSettingsInEnvironment;

public:
    LegacyTarget();
    static char const *IsaName();

public:
    /// Unexpanded text.
    std::string const &buildWorkingDirectory() const { return _buildWorkingDirectory; }
    /// Unexpanded text.
    std::string const &buildToolPath() const { return _buildToolPath; }
    /// The tool's arguments, unexpanded; empty when absent.
    pbxsetting::Value const &buildArgumentsString() const { return _buildArgumentsString; }
    bool passBuildSettingsInEnvironment() const { return _passBuildSettingsInEnvironment; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
