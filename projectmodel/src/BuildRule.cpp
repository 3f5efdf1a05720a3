/*
 * Reads a build rule: which files it applies to, by type or pattern, and the compiler
 * specification or script that handles them. The values are stored as found, with no check here
 * that they fit together, and no other object is loaded. After Object::parse, the sole way to
 * fail, a missing key just leaves its member at its default.
 */
#include <pbxproj/PBX/BuildRule.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

BuildRule::BuildRule() :
    Object(ISA::PBXBuildRule),
    _isEditable(false)
{
}

char const *BuildRule::IsaName()
{
    return ISA::PBXBuildRule;
}

bool BuildRule::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!Object::parse(context, dictionary, seen, false)) {
        return false;
    }

    plist::Keys::Unpack unpack("BuildRule", dictionary, seen);
    plist::String const *compilerSpec = unpack.cast<plist::String>("compilerSpec");
    plist::String const *filePatterns = unpack.cast<plist::String>("filePatterns");
    plist::String const *fileType = unpack.cast<plist::String>("fileType");
    std::unique_ptr<plist::Boolean> isEditable = unpack.coerce<plist::Boolean>("isEditable");
    plist::Array const *outputFiles = unpack.cast<plist::Array>("outputFiles");
    plist::String const *script = unpack.cast<plist::String>("script");
    // "inputFiles" has no member to hold it, so it is dealt with here, before Read::Complete ends
    // the reading of keys.
    Read::SkipEmpty(&unpack, dictionary, "inputFiles");
    Read::Complete(context, &unpack, check);

    if (compilerSpec != nullptr) {
        _compilerSpec = compilerSpec->value();
    }
    if (filePatterns != nullptr) {
        _filePatterns = filePatterns->value();
    }
    if (fileType != nullptr) {
        _fileType = fileType->value();
    }
    if (isEditable != nullptr) {
        _isEditable = isEditable->value();
    }
    if (outputFiles != nullptr) {
        for (size_t n = 0; n < outputFiles->count(); n++) {
            // The order of the outputs is kept, but an element that is not a string is dropped, so
            // later ones move up by one place.
            if (plist::String const *file = outputFiles->value<plist::String>(n)) {
                _outputFiles.emplace_back(file->value());
            }
        }
    }
    if (script != nullptr) {
        _script = script->value();
    }
    return true;
}

}
}
