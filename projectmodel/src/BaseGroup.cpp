#include <pbxproj/PBX/BaseGroup.h>
#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/PBX/Group.h>
#include <pbxproj/PBX/ReferenceProxy.h>
#include <pbxproj/PBX/VariantGroup.h>
#include <pbxproj/XC/VersionGroup.h>
#include <pbxproj/Context.h>

#include "Read.h"

#include <cstdio>

namespace pbxproj {
namespace PBX {

BaseGroup::BaseGroup(char const *isa, Type type) :
    GroupItem(isa, type),
    _reading(false)
{
}

bool BaseGroup::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!GroupItem::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("BaseGroup", dictionary, seen);
    plist::Array const *children = unpack.cast<plist::Array>("children");
    /* Whether Xcode's index covers the group: nothing a build uses. */
    Read::Skip(&unpack, "includeInIndex");
    Read::Complete(context, &unpack, check);

    if (children == nullptr) {
        return true;
    }
    _reading = true;
    bool parsed = parseChildren(context, children);
    _reading = false;
    return parsed;
}

namespace {

/* The child kinds are tried in this order: group, variant group, version
 * group, file reference, reference proxy; an identifier has one kind, so
 * one lookup decides. */
GroupItem::shared_ptr ParseChild(Context &context, std::string const &identifier, bool *matched)
{
    *matched = true;
    std::string_view isa;
    if (plist::Dictionary const *object = context.lookup(identifier, &isa)) {
        if (isa == Group::IsaName()) {
            return context.parseObject(&context.groups, identifier, object);
        }
        if (isa == VariantGroup::IsaName()) {
            return context.parseObject(&context.variantGroups, identifier, object);
        }
        if (isa == XC::VersionGroup::IsaName()) {
            return context.parseObject(&context.versionGroups, identifier, object);
        }
        if (isa == FileReference::IsaName()) {
            return context.parseObject(&context.fileReferences, identifier, object);
        }
        if (isa == ReferenceProxy::IsaName()) {
            return context.parseObject(&context.referenceProxies, identifier, object);
        }
    }
    *matched = false;
    return nullptr;
}

}

bool BaseGroup::parseChildren(Context &context, plist::Array const *children)
{
    _children.reserve(children->count());
    for (size_t n = 0; n < children->count(); n++) {
        plist::String const *element = children->value<plist::String>(n);
        if (element == nullptr) {
            continue;
        }
        std::string identifier(element->value());

        bool matched = false;
        GroupItem::shared_ptr child = ParseChild(context, identifier, &matched);
        if (!matched) {
            /* A folder synchronized with the file system is reported, by
             * its path, for a target that takes files from it. */
            std::string_view isa;
            if (context.lookup(identifier, &isa) != nullptr && isa == "PBXFileSystemSynchronizedRootGroup") {
                continue;
            }
            if (context.objects->value(identifier) != nullptr) {
                fprintf(stderr, "warning: group '%s' contains unsupported child reference to '%s'\n", name().c_str(), identifier.c_str());
            }
            continue;
        }
        if (child == nullptr) {
            return false;
        }

        /* A group still being read is this group or one it lies in:
         * listing it would make the tree a loop. */
        if (child->type() <= Type::VersionGroup && static_cast<BaseGroup const *>(child.get())->_reading) {
            fprintf(stderr, "warning: group '%s' contains cyclic child reference to '%s'\n", name().c_str(), identifier.c_str());
            continue;
        }

        child->setParent(this);
        _children.push_back(std::move(child));
    }
    return true;
}

}
}
