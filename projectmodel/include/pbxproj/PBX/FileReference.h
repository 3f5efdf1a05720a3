/*
 * Adds file type, language, encoding and line-ending details to a group-tree item. Context keeps
 * one object per identifier, so a group, a build file and a container item proxy that name the
 * same identifier share one instance.
 */
#ifndef pbxproj_PBX_FileReference_h
#define pbxproj_PBX_FileReference_h

#include <pbxproj/PBX/GroupItem.h>

namespace pbxproj {
namespace PBX {

/// A file or folder of the project ("PBXFileReference").
class FileReference : public GroupItem {
public:
    typedef std::shared_ptr<FileReference> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    SharedText _lastKnownFileType;
    Rare<std::string> _explicitFileType;
    Rare<std::string> _xcLanguageSpecificationIdentifier;
    bool _includeInIndex;
    int32_t _fileEncoding;
    int32_t _lineEnding;

public:
    // The object is cached before it is read, so this initial state can be seen by others until
    // parse fills it in.
    FileReference();
    static char const *IsaName();

public:
    std::string const &lastKnownFileType() const { return _lastKnownFileType.get(); }
    // Kept apart from the last known type; neither accessor falls back to the other, so callers
    // choose between them.
    std::string const &explicitFileType() const { return _explicitFileType.get(); }
    std::string const &xcLanguageSpecificationIdentifier() const { return _xcLanguageSpecificationIdentifier.get(); }
    bool includeInIndex() const { return _includeInIndex; }
    int32_t fileEncoding() const { return _fileEncoding; }
    int32_t lineEnding() const { return _lineEnding; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
