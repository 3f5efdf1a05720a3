/*
 * Reads a build file: the link from a build phase to one item of the group tree, with the compiler
 * flags and attributes that apply to it there. parse resolves "fileRef" by the isa of the object
 * it names and loads that object through the context's table for its kind. The settings are taken
 * from a nested dictionary afterwards.
 */
#include <pbxproj/PBX/BuildFile.h>
#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/PBX/Group.h>
#include <pbxproj/PBX/ReferenceProxy.h>
#include <pbxproj/PBX/VariantGroup.h>
#include <pbxproj/XC/VersionGroup.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>
#include <pbxsetting/Type.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

BuildFile::BuildFile() :
    Object(ISA::PBXBuildFile)
{
}

char const *BuildFile::IsaName()
{
    return ISA::PBXBuildFile;
}

bool BuildFile::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    /* "fileRef" is read once per accepted kind (file reference, reference
     * proxy, group, variant group, version group), so a value of the wrong
     * type is reported for each; an identifier has one kind, so one lookup
     * decides which. */
    plist::Keys::Unpack unpack("BuildFile", dictionary, seen);
    plist::String const *fileRef = nullptr;
    for (int kind = 0; kind < 5; kind++) {
        fileRef = unpack.cast<plist::String>("fileRef");
    }
    plist::Dictionary const *settings = unpack.cast<plist::Dictionary>("settings");
    Read::Complete(context, &unpack, check);

    std::string_view isa;
    // lookup is used instead of a check against a single isa because five kinds are accepted; it
    // also supplies the isa of an object whose dictionary was cleared after its read.
    plist::Dictionary const *object = fileRef != nullptr ? context.lookup(fileRef->value(), &isa) : nullptr;
    // An identifier that is not found, is of another kind or names an object that cannot be read
    // leaves _fileRef null while parse still returns true, so users of a build file must expect
    // null.
    if (object != nullptr) {
        std::string identifier(fileRef->value());
        if (isa == FileReference::IsaName()) {
            _fileRef = context.parseObject(&context.fileReferences, identifier, object);
        } else if (isa == ReferenceProxy::IsaName()) {
            _fileRef = context.parseObject(&context.referenceProxies, identifier, object);
        } else if (isa == Group::IsaName()) {
            _fileRef = context.parseObject(&context.groups, identifier, object);
        } else if (isa == VariantGroup::IsaName()) {
            _fileRef = context.parseObject(&context.variantGroups, identifier, object);
        } else if (isa == XC::VersionGroup::IsaName()) {
            _fileRef = context.parseObject(&context.versionGroups, identifier, object);
        }
    }

    /* The keys inside "settings" are read directly: none is ever reported. */
    if (settings != nullptr) {
        if (plist::String const *flags = settings->value<plist::String>("COMPILER_FLAGS")) {
            _compilerFlags.set(pbxsetting::Type::ParseList(std::string(flags->value())));
        }
        if (plist::Array const *attributes = settings->value<plist::Array>("ATTRIBUTES")) {
            std::vector<std::string> names;
            for (size_t n = 0; n < attributes->count(); n++) {
                // Elements that are not strings are passed over: an array of "Public" and a
                // dictionary gives the single name "Public".
                if (plist::String const *attribute = attributes->value<plist::String>(n)) {
                    names.emplace_back(attribute->value());
                }
            }
            // This runs for an empty array too, so a present but empty "ATTRIBUTES" is set to an
            // empty list, while a missing one is never set.
            _attributes.set(std::move(names));
        }
    }
    return true;
}

}
}
