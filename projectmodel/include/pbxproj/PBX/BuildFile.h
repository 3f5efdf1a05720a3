#ifndef pbxproj_PBX_BuildFile_h
#define pbxproj_PBX_BuildFile_h

#include <pbxproj/PBX/GroupItem.h>

namespace pbxproj {
namespace PBX {

/// One entry of a build phase ("PBXBuildFile"): the group-tree item it
/// builds, with per-file compiler flags and attributes.
class BuildFile : public Object {
public:
    typedef std::shared_ptr<BuildFile> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    GroupItem::shared_ptr _fileRef;
    Rare<std::vector<std::string>> _compilerFlags;
    Rare<std::vector<std::string>> _attributes;

public:
    BuildFile();
    static char const *IsaName();

public:
    /// A file reference, reference proxy, group, variant group or version
    /// group; empty when "fileRef" names none of them.
    GroupItem::shared_ptr const &fileRef() const { return _fileRef; }
    /// The words of "COMPILER_FLAGS" in the build file's settings.
    std::vector<std::string> const &compilerFlags() const { return _compilerFlags.get(); }
    /// The texts of "ATTRIBUTES" in the build file's settings ("Public").
    std::vector<std::string> const &attributes() const { return _attributes.get(); }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
