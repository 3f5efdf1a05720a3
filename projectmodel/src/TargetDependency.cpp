/*
 * Reads a target dependency: its name, the target it points to and the container item proxy beside
 * it. Referenced objects are built through the context's caches, so two references to one
 * identifier give one object. A reference that matches nothing is left null, while a matched
 * object that fails to parse fails the dependency as well.
 */
#include <pbxproj/PBX/TargetDependency.h>
#include <pbxproj/PBX/AggregateTarget.h>
#include <pbxproj/PBX/LegacyTarget.h>
#include <pbxproj/PBX/NativeTarget.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

TargetDependency::TargetDependency() :
    Object(ISA::PBXTargetDependency)
{
}

char const *TargetDependency::IsaName()
{
    return ISA::PBXTargetDependency;
}

bool TargetDependency::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // The base level gets check as false because the keys read below would look unread to it.
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("TargetDependency", dictionary, seen);
    plist::String const *name = unpack.cast<plist::String>("name");
    std::string targetProxyIdentifier;
    plist::Dictionary const *targetProxy = context.indirect<ContainerItemProxy>(&unpack, "targetProxy", &targetProxyIdentifier);

    /* The target is read right away, before this level reports, and the
     * kinds are tried one after another: native, aggregate, legacy. */
    std::string targetIdentifier;
    if (plist::Dictionary const *object = context.indirect<NativeTarget>(&unpack, "target", &targetIdentifier)) {
        // In a dependency cycle this target may still be in the middle of its own parse, so only
        // store it here and read nothing from it.
        _target = context.parseObject(&context.nativeTargets, targetIdentifier, object);
        if (_target == nullptr) {
            return false;
        }
    } else if (plist::Dictionary const *object = context.indirect<AggregateTarget>(&unpack, "target", &targetIdentifier)) {
        _target = context.parseObject(&context.aggregateTargets, targetIdentifier, object);
        if (_target == nullptr) {
            return false;
        }
    } else if (plist::Dictionary const *object = context.indirect<LegacyTarget>(&unpack, "target", &targetIdentifier)) {
        _target = context.parseObject(&context.legacyTargets, targetIdentifier, object);
        if (_target == nullptr) {
            return false;
        }
    }
    // Report only after name, targetProxy and target have been asked for, otherwise they would
    // count as unread.
    Read::Complete(context, &unpack, check);

    if (name != nullptr) {
        _name = name->value();
    }
    if (targetProxy != nullptr) {
        _targetProxy = context.parseObject(&context.containerItemProxies, targetProxyIdentifier, targetProxy);
        if (_targetProxy == nullptr) {
            return false;
        }
    }
    return true;
}

}
}
