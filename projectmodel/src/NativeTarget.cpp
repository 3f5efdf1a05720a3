/*
 * Reads a native target: the shared part through Target::parse, then its product and build rules.
 * References are handled in two steps, first finding the dictionary an identifier leads to, then
 * having the context parse it into an object. A reference that leads nowhere is tolerated, but one
 * that is found and cannot be read fails the target, and through it the project.
 */
#include <pbxproj/PBX/NativeTarget.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

NativeTarget::NativeTarget() :
    Target(ISA::PBXNativeTarget, Type::Native)
{
}

char const *NativeTarget::IsaName()
{
    return ISA::PBXNativeTarget;
}

bool NativeTarget::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    // `check` is false here because the keys of this level are still unread and would be reported
    // as unknown.
    if (!Target::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("NativeTarget", dictionary, seen);
    std::string productReferenceIdentifier;
    plist::Dictionary const *productReference = context.indirect<FileReference>(&unpack, "productReference", &productReferenceIdentifier);
    plist::String const *productType = unpack.cast<plist::String>("productType");
    plist::String const *productInstallPath = unpack.cast<plist::String>("productInstallPath");
    plist::Array const *buildRules = unpack.cast<plist::Array>("buildRules");
    Read::Complete(context, &unpack, check);

    if (productType != nullptr) {
        _productType = productType->value();
    }
    if (productReference != nullptr) {
        _productReference = context.parseObject(&context.fileReferences, productReferenceIdentifier, productReference);
        if (_productReference == nullptr) {
            return false;
        }
    }
    if (productInstallPath != nullptr) {
        _productInstallPath = productInstallPath->value();
    }

    if (buildRules != nullptr) {
        std::string identifier;
        for (size_t n = 0; n < buildRules->count(); n++) {
            plist::Dictionary const *object = context.get<BuildRule>(buildRules->value(n), &identifier);
            if (object == nullptr) {
                // An entry that does not lead to a build rule is passed over; the others keep the
                // order of the file.
                continue;
            }
            BuildRule::shared_ptr rule = context.parseObject(&context.buildRules, identifier, object);
            if (rule == nullptr) {
                return false;
            }
            _buildRules.push_back(std::move(rule));
        }
    }
    return true;
}

}
}
