#include <pbxproj/PBX/ReferenceProxy.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

ReferenceProxy::ReferenceProxy() :
    GroupItem(ISA::PBXReferenceProxy, Type::ReferenceProxy)
{
}

char const *ReferenceProxy::IsaName()
{
    return ISA::PBXReferenceProxy;
}

bool ReferenceProxy::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!GroupItem::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("ReferenceProxy", dictionary, seen);
    std::string remoteRefIdentifier;
    plist::Dictionary const *remoteRef = context.indirect<ContainerItemProxy>(&unpack, "remoteRef", &remoteRefIdentifier);
    plist::String const *fileType = unpack.cast<plist::String>("fileType");
    Read::Complete(context, &unpack, check);

    if (remoteRef != nullptr) {
        _remoteRef = context.parseObject(&context.containerItemProxies, remoteRefIdentifier, remoteRef);
        // A proxy that was found but cannot be read fails this object too; one that was not found
        // leaves the field empty.
        if (_remoteRef == nullptr) {
            return false;
        }
    }
    if (fileType != nullptr) {
        _fileType = fileType->value();
    }
    return true;
}

}
}
