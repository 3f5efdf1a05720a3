#ifndef pbxproj_PBX_AggregateTarget_h
#define pbxproj_PBX_AggregateTarget_h

#include <pbxproj/PBX/Target.h>

namespace pbxproj {
namespace PBX {

/// A target that only groups other targets and runs its phases
/// ("PBXAggregateTarget").
class AggregateTarget : public Target {
public:
    typedef std::shared_ptr<AggregateTarget> shared_ptr;

public:
    AggregateTarget();
    static char const *IsaName();

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
