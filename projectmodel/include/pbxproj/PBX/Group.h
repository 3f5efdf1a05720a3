/*
 * Adds an indent width and a tab width to the common group base.
 */
#ifndef pbxproj_PBX_Group_h
#define pbxproj_PBX_Group_h

#include <pbxproj/PBX/BaseGroup.h>

namespace pbxproj {
namespace PBX {

/// A plain group ("PBXGroup").
class Group : public BaseGroup {
public:
    typedef std::shared_ptr<Group> shared_ptr;

protected:
    int32_t _indentWidth;
    int32_t _tabWidth;

public:
    Group();
    static char const *IsaName();

public:
    int32_t indentWidth() const { return _indentWidth; }
    int32_t tabWidth() const { return _tabWidth; }

public:
    // Base keys are read first, then this level's own, all recorded in the shared `seen`.
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
