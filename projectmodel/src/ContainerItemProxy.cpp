/*
 * Reads a proxy for an item in another container. The container is a file reference, loaded
 * through the context, while the remote item is known by its identifier and info text alone. parse
 * reads the keys first and loads the container after that.
 */
#include <pbxproj/PBX/ContainerItemProxy.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

ContainerItemProxy::ContainerItemProxy() :
    Object(ISA::PBXContainerItemProxy),
    _proxyType(0)
{
}

char const *ContainerItemProxy::IsaName()
{
    return ISA::PBXContainerItemProxy;
}

bool ContainerItemProxy::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("ContainerItemProxy", dictionary, seen);
    std::string containerPortalIdentifier;
    plist::Dictionary const *containerPortal = context.indirect<FileReference>(&unpack, "containerPortal", &containerPortalIdentifier);
    std::unique_ptr<plist::Integer> proxyType = unpack.coerce<plist::Integer>("proxyType");
    plist::String const *remoteGlobalIDString = unpack.cast<plist::String>("remoteGlobalIDString");
    plist::String const *remoteInfo = unpack.cast<plist::String>("remoteInfo");
    Read::Complete(context, &unpack, check);

    if (containerPortal != nullptr) {
        _containerPortal = context.parseObject(&context.fileReferences, containerPortalIdentifier, containerPortal);
        // A missing container is accepted and leaves the member null; one that is found but cannot
        // be loaded fails the proxy.
        if (_containerPortal == nullptr) {
            return false;
        }
    }
    // The type stays 0 when the key is missing, so a 0 does not tell whether the file gave one.
    if (proxyType != nullptr) {
        _proxyType = Read::Low32(proxyType->value());
    }
    if (remoteGlobalIDString != nullptr) {
        // Kept as text and not looked up here: the identifier belongs to the remote container, not
        // to this context's objects.
        _remoteGlobalIDString = remoteGlobalIDString->value();
    }
    if (remoteInfo != nullptr) {
        _remoteInfo = remoteInfo->value();
    }
    return true;
}

}
}
