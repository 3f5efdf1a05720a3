#ifndef pbxproj_PBX_Target_h
#define pbxproj_PBX_Target_h

#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/XC/ConfigurationList.h>
#include <pbxsetting/Level.h>

namespace pbxproj {
namespace PBX {

class Project;
class TargetDependency;

/// What a build builds: a native, legacy or aggregate target with its
/// configurations, build phases and the targets it depends on.
class Target : public Object {
public:
    typedef std::shared_ptr<Target> shared_ptr;
    typedef std::vector<shared_ptr> vector;

    enum class Type {
        Native = 0,
        Legacy = 1,
        Aggregate = 2,
    };

protected:
    Type _type;
    std::weak_ptr<Project> _project;
    std::string _name;
    std::string _productName;
    XC::ConfigurationList::shared_ptr _buildConfigurationList;
    BuildPhase::vector _buildPhases;
    std::vector<std::shared_ptr<TargetDependency>> _dependencies;
    std::vector<std::string> _synchronizedFolders;

public:
    Target(char const *isa, Type type);

public:
    Type type() const { return _type; }
    /// The project that holds the target (not owning); empty once that
    /// project is gone.
    std::shared_ptr<Project> project() const { return _project.lock(); }
    std::string const &name() const { return _name; }
    std::string const &productName() const { return _productName; }
    /// May be empty.
    XC::ConfigurationList::shared_ptr const &buildConfigurationList() const { return _buildConfigurationList; }
    /// The phases, in file order.
    BuildPhase::vector const &buildPhases() const { return _buildPhases; }
    /// The dependencies, in file order.
    std::vector<std::shared_ptr<TargetDependency>> const &dependencies() const { return _dependencies; }
    /// The folders, synchronized with the file system, that the target
    /// takes files from ("fileSystemSynchronizedGroups", in file order):
    /// each one's path, else its name, else its identifier. They are not
    /// read further.
    std::vector<std::string> const &synchronizedFolders() const { return _synchronizedFolders; }

public:
    /// The settings the target contributes to its build, as literal text:
    /// TARGETNAME, TARGET_NAME, PRODUCT_NAME and, for a native target with a
    /// product reference, FULL_PRODUCT_NAME (the reference's name, else its
    /// path).
    pbxsetting::Level settings() const;

public:
    bool parse(Context &context, plist::Dictionary const *dictionary, plist::Keys::Seen *seen, bool check) override;
};

}
}

#endif
