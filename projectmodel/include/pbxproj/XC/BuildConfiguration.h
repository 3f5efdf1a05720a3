#ifndef pbxproj_XC_BuildConfiguration_h
#define pbxproj_XC_BuildConfiguration_h

#include <pbxproj/PBX/FileReference.h>
#include <pbxsetting/Level.h>

namespace pbxproj {
namespace XC {

/// One named configuration of a project or target ("XCBuildConfiguration"):
/// the settings written in the project file for it and, optionally, the
/// configuration file it is based on.
class BuildConfiguration : public PBX::Object {
public:
    typedef std::shared_ptr<BuildConfiguration> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    std::string _name;
    PBX::FileReference::shared_ptr _baseConfigurationReference;
    pbxsetting::Level _buildSettings;

public:
    BuildConfiguration();
    static char const *IsaName();

public:
    std::string const &name() const { return _name; }
    /// The configuration file this one is based on; empty when none.
    PBX::FileReference::shared_ptr const &baseConfigurationReference() const { return _baseConfigurationReference; }
    /// One unconditional setting per "buildSettings" entry, in file order;
    /// the whole key is the setting's name.
    pbxsetting::Level const &buildSettings() const { return _buildSettings; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
