#ifndef pbxspec_PBX_BuildPhase_h
#define pbxspec_PBX_BuildPhase_h

#include <pbxspec/PBX/Specification.h>

namespace pbxspec {
namespace PBX {

/// A kind of build phase; catalogued so it can be looked up and listed.
class BuildPhase : public Specification {
public:
    typedef std::shared_ptr<BuildPhase> shared_ptr;
    typedef std::vector<shared_ptr> vector;

public:
    BuildPhase();

public:
    static SpecificationType Type() { return SpecificationType::BuildPhase; }
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    bool inherit(Specification::shared_ptr const &base) override;
    ~BuildPhase() override;
    virtual bool inherit(shared_ptr const &base);

public:
    /// A build phase read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
