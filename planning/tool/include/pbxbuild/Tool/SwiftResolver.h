#ifndef pbxbuild_Tool_SwiftResolver_h
#define pbxbuild_Tool_SwiftResolver_h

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

/// Compiles all Swift sources of a target for one variant and architecture
/// in one command, which also writes the target's module and its
/// Objective-C interface header. What the compiler writes per source is
/// listed in an output file map the build writes itself; a target with a
/// module map gets an unextended module map and an overlay so that Swift
/// imports the target's Objective-C part without the generated header.
class SwiftResolver {
private:
    pbxspec::PBX::Compiler::shared_ptr _compiler;

public:
    explicit SwiftResolver(pbxspec::PBX::Compiler::shared_ptr const &compiler);

public:
    pbxspec::PBX::Compiler::shared_ptr const &compiler() const { return _compiler; }

public:
    /// Appends the compile of `inputs` into `outputDirectory`, filed also
    /// under the current variant and architecture, its auxiliary files and
    /// its module record; leaves the link driver, the Swift library folder
    /// and the module for the debugger for the link step.
    void resolve(
        Context *toolContext,
        pbxsetting::Environment const &environment,
        std::vector<Input> const &inputs,
        std::string const &outputDirectory) const;

public:
    /// Empty when the catalogue has no Swift compiler.
    static std::unique_ptr<SwiftResolver> Create(pbxspec::Manager::shared_ptr const &specManager, std::vector<std::string> const &specDomains);
};

}
}

#endif
