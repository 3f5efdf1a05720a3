/*
 * Reads a file reference: the leaf of the group tree that stands for a file. GroupItem::parse
 * takes the name, path and source tree, and this class adds the file's type, language, encoding
 * and line ending. No other object is loaded from here, so a file reference ends a chain of nested
 * reads.
 */
#include <pbxproj/PBX/FileReference.h>
#include <pbxproj/ISA.h>
#include <pbxproj/Context.h>

#include "Read.h"

namespace pbxproj {
namespace PBX {

// The isa has to be the ISA constant itself, not a copy of its text: Context::cacheObject compares
// the pointers to decide whether to add the object to the project's file references.
FileReference::FileReference() :
    GroupItem(ISA::PBXFileReference, Type::FileReference),
    _includeInIndex(false),
    _fileEncoding(0),
    _lineEnding(0)
{
}

char const *FileReference::IsaName()
{
    return ISA::PBXFileReference;
}

bool FileReference::parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check)
{
    if (!GroupItem::parse(context, dictionary, seen, false)) {
        return false;
    }

    /* Keys too long for a short string are made once: every file reference
     * asks for them. */
    static std::string const LastKnownFileType = "lastKnownFileType";
    static std::string const ExplicitFileType = "explicitFileType";
    static std::string const XCLanguageSpecificationIdentifier = "xcLanguageSpecificationIdentifier";

    plist::Keys::Unpack unpack("FileReference", dictionary, seen);
    plist::String const *lastKnownFileType = unpack.cast<plist::String>(LastKnownFileType);
    plist::String const *explicitFileType = unpack.cast<plist::String>(ExplicitFileType);
    plist::String const *xcLanguageSpecificationIdentifier = unpack.cast<plist::String>(XCLanguageSpecificationIdentifier);
    std::unique_ptr<plist::Boolean> includeInIndex = unpack.coerce<plist::Boolean>("includeInIndex");
    std::unique_ptr<plist::Integer> fileEncoding = unpack.coerce<plist::Integer>("fileEncoding");
    std::unique_ptr<plist::Integer> lineEnding = unpack.coerce<plist::Integer>("lineEnding");
    /* The editor's language of the file, as older Xcode saved it: nothing
     * a build uses (the file type says what the file is). */
    Read::Skip(&unpack, "languageSpecificationIdentifier");
    Read::Complete(context, &unpack, check);

    // The last known and the explicit type are kept apart, and neither replaces the other here.
    // Each is set only when its key is present, so a user can tell which of them the file gave.
    if (lastKnownFileType != nullptr) {
        _lastKnownFileType.set(lastKnownFileType->value());
    }
    if (explicitFileType != nullptr) {
        _explicitFileType.set(std::string(explicitFileType->value()));
    }
    if (xcLanguageSpecificationIdentifier != nullptr) {
        _xcLanguageSpecificationIdentifier.set(std::string(xcLanguageSpecificationIdentifier->value()));
    }
    if (includeInIndex != nullptr) {
        _includeInIndex = includeInIndex->value();
    }
    if (fileEncoding != nullptr) {
        _fileEncoding = Read::Low32(fileEncoding->value());
    }
    if (lineEnding != nullptr) {
        _lineEnding = Read::Low32(lineEnding->value());
    }
    // Context::cacheObject lists a file reference in the project on the understanding that its
    // read never fails, so a new way to return false here would leave failed objects in that list.
    return true;
}

}
}
