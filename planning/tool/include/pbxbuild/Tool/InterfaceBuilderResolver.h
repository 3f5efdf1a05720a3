#ifndef pbxbuild_Tool_InterfaceBuilderResolver_h
#define pbxbuild_Tool_InterfaceBuilderResolver_h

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

/// Compiles a group of Interface Builder documents (xib or storyboard
/// files) with the localized strings files that go with them.
class InterfaceBuilderResolver {
private:
    pbxspec::PBX::Compiler::shared_ptr _compiler;

public:
    explicit InterfaceBuilderResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler);

public:
    pbxspec::PBX::Compiler::shared_ptr const &compiler() const { return _compiler; }

public:
    /// Appends one compile of the documents among `inputs`; the strings
    /// files are passed as "region:path" items, not as inputs.
    void resolve(Context *toolContext, pbxsetting::Environment const &environment, std::vector<Input> const &inputs) const;

public:
    /// Empty, after a warning, when the catalogue has no compiler
    /// `compilerIdentifier`.
    static std::unique_ptr<InterfaceBuilderResolver> Create(
        pbxspec::Manager::shared_ptr const &specManager,
        std::vector<std::string> const &specDomains,
        std::string const &compilerIdentifier);
};

}
}

#endif
