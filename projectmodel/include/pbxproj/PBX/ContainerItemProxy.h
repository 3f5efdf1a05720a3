#ifndef pbxproj_PBX_ContainerItemProxy_h
#define pbxproj_PBX_ContainerItemProxy_h

#include <pbxproj/PBX/FileReference.h>

namespace pbxproj {
namespace PBX {

/// Names an object of a project file, this one or another
/// ("PBXContainerItemProxy"): a target that a dependency needs, or the
/// product that a reference proxy stands for.
class ContainerItemProxy : public Object {
public:
    typedef std::shared_ptr<ContainerItemProxy> shared_ptr;

protected:
    FileReference::shared_ptr _containerPortal;
    int32_t _proxyType;
    std::string _remoteGlobalIDString;
    std::string _remoteInfo;

public:
    ContainerItemProxy();
    static char const *IsaName();

public:
    /// The file reference of the other project; empty when the proxy points
    /// into its own project (or names no file reference).
    FileReference::shared_ptr const &containerPortal() const { return _containerPortal; }
    int32_t proxyType() const { return _proxyType; }
    /// The identifier of the object in the other project's objects table.
    std::string const &remoteGlobalIDString() const { return _remoteGlobalIDString; }
    std::string const &remoteInfo() const { return _remoteInfo; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
