#ifndef pbxproj_PBX_VariantGroup_h
#define pbxproj_PBX_VariantGroup_h

#include <pbxproj/PBX/BaseGroup.h>

namespace pbxproj {
namespace PBX {

/// The localised variants of one file ("PBXVariantGroup"); its children are
/// the variants.
class VariantGroup : public BaseGroup {
public:
    typedef std::shared_ptr<VariantGroup> shared_ptr;

public:
    VariantGroup();
    static char const *IsaName();
};

}
}

#endif
