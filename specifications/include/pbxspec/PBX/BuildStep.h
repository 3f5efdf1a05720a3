#ifndef pbxspec_PBX_BuildStep_h
#define pbxspec_PBX_BuildStep_h

#include <pbxspec/PBX/Specification.h>

namespace pbxspec {
namespace PBX {

/// A kind of build step; catalogued so it can be looked up and listed.
class BuildStep : public Specification {
public:
    typedef std::shared_ptr<BuildStep> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    ext::optional<std::string> _buildStepType;

public:
    BuildStep();

public:
    static SpecificationType Type() { return SpecificationType::BuildStep; }
    SpecificationType type() const override { return Type(); }
    bool parse(Context const *context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
    bool inherit(Specification::shared_ptr const &base) override;
    ~BuildStep() override;
    virtual bool inherit(shared_ptr const &base);

public:
    ext::optional<std::string> const &buildStepType() const { return _buildStepType; }

public:
    /// A build step read from `dictionary`; empty when it names another kind.
    static shared_ptr Parse(Context const *context, plist::Dictionary const *dictionary);
};

}
}

#endif
