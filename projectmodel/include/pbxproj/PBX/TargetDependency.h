#ifndef pbxproj_PBX_TargetDependency_h
#define pbxproj_PBX_TargetDependency_h

#include <pbxproj/PBX/ContainerItemProxy.h>
#include <pbxproj/PBX/Target.h>

namespace pbxproj {
namespace PBX {

class Project;

/// A target's need for another target ("PBXTargetDependency"): the target
/// itself when it is in the same project, and the proxy that names it.
class TargetDependency : public Object {
public:
    typedef std::shared_ptr<TargetDependency> shared_ptr;
    typedef std::vector<shared_ptr> vector;

protected:
    std::string _name;
    Target::shared_ptr _target;
    ContainerItemProxy::shared_ptr _targetProxy;

public:
    TargetDependency();
    static char const *IsaName();

public:
    std::string const &name() const { return _name; }
    /// The target needed; may be empty (a target of another project).
    Target::shared_ptr const &target() const { return _target; }
    /// May be empty.
    ContainerItemProxy::shared_ptr const &targetProxy() const { return _targetProxy; }

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;

private:
    /* Targets may depend on one another in a cycle; the project lets go of
     * the targets when it goes so that such a cycle is freed. */
    friend class Project;
    void releaseTarget() { _target.reset(); }
};

}
}

#endif
