#ifndef pbxproj_XC_VersionGroup_h
#define pbxproj_XC_VersionGroup_h

#include <pbxproj/PBX/BaseGroup.h>
#include <pbxproj/PBX/FileReference.h>

namespace pbxproj {
namespace XC {

/// The versions of one versioned file, such as a data model
/// ("XCVersionGroup"), with the version in use.
class VersionGroup : public PBX::BaseGroup {
public:
    typedef std::shared_ptr<VersionGroup> shared_ptr;

protected:
    PBX::FileReference::shared_ptr _currentVersion;
    std::string _versionGroupType;

public:
    VersionGroup();
    static char const *IsaName();

public:
    /// The current version; empty when the file names none.
    PBX::FileReference::shared_ptr const &currentVersion() const { return _currentVersion; }
    std::string const &versionGroupType() const { return _versionGroupType; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
