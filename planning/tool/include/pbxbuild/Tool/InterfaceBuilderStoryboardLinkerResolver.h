#ifndef pbxbuild_Tool_InterfaceBuilderStoryboardLinkerResolver_h
#define pbxbuild_Tool_InterfaceBuilderStoryboardLinkerResolver_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxsetting/Environment.h>
#include <pbxspec/Manager.h>
#include <pbxspec/PBX/Compiler.h>

#include <memory>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// Links compiled storyboards from the target's temporary resources folder
/// into the product's resources folder.
class InterfaceBuilderStoryboardLinkerResolver {
private:
    pbxspec::PBX::Compiler::shared_ptr _compiler;

public:
    explicit InterfaceBuilderStoryboardLinkerResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler);

public:
    pbxspec::PBX::Compiler::shared_ptr const &compiler() const { return _compiler; }

public:
    /// Appends one link of all `inputs`; each lands at its place below the
    /// temporary resources folder, taken below the product's.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs) const;

public:
    /// Empty, after a warning, when the catalogue has no storyboard linker.
    static std::unique_ptr<InterfaceBuilderStoryboardLinkerResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
