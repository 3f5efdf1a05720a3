#ifndef pbxproj_PBX_ReferenceProxy_h
#define pbxproj_PBX_ReferenceProxy_h

#include <pbxproj/PBX/ContainerItemProxy.h>
#include <pbxproj/PBX/GroupItem.h>

namespace pbxproj {
namespace PBX {

/// A product of another project, listed in this project's group tree
/// ("PBXReferenceProxy").
class ReferenceProxy : public GroupItem {
public:
    typedef std::shared_ptr<ReferenceProxy> shared_ptr;

protected:
    std::string _fileType;
    ContainerItemProxy::shared_ptr _remoteRef;

public:
    ReferenceProxy();
    static char const *IsaName();

public:
    std::string const &fileType() const { return _fileType; }
    /// The proxy naming the product in the other project; may be empty.
    ContainerItemProxy::shared_ptr const &remoteRef() const { return _remoteRef; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
