#ifndef pbxbuild_Phase_Context_h
#define pbxbuild_Phase_Context_h

#include <pbxbuild/Tool/Context.h>
#include <pbxbuild/Tool/Input.h>
#include <pbxbuild/Tool/ToolResolver.h>
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxsetting/Environment.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace pbxbuild {
namespace Tool {
class AssetCatalogResolver;
class ClangResolver;
class CopyResolver;
class DittoResolver;
class InfoPlistResolver;
class InterfaceBuilderResolver;
class MakeDirectoryResolver;
class SwiftResolver;
class ScriptResolver;
class SymlinkResolver;
class TouchResolver;
}

namespace Phase {

class Environment;

/// What one target's planning accumulates: the tool context every phase
/// appends to, and the tool resolvers, each made the first time a phase
/// asks for it and kept for the rest of the target. A resolver that cannot
/// be made is asked for again (and warns again) on the next request.
class Context {
private:
    Tool::Context _toolContext;

private:
    std::shared_ptr<Tool::AssetCatalogResolver> _assetCatalogResolver;
    std::shared_ptr<Tool::ClangResolver> _clangResolver;
    std::shared_ptr<Tool::CopyResolver> _copyResolver;
    std::shared_ptr<Tool::DittoResolver> _dittoResolver;
    std::shared_ptr<Tool::InfoPlistResolver> _infoPlistResolver;
    std::shared_ptr<Tool::InterfaceBuilderResolver> _interfaceBuilderCompilerResolver;
    std::shared_ptr<Tool::InterfaceBuilderResolver> _interfaceBuilderStoryboardCompilerResolver;
    std::shared_ptr<Tool::MakeDirectoryResolver> _makeDirectoryResolver;
    std::shared_ptr<Tool::SwiftResolver> _swiftResolver;
    std::shared_ptr<Tool::ScriptResolver> _scriptResolver;
    std::shared_ptr<Tool::SymlinkResolver> _symlinkResolver;
    std::shared_ptr<Tool::TouchResolver> _touchResolver;

private:
    std::unordered_map<std::string, Tool::ToolResolver> _toolResolvers;
    std::vector<std::string> _unbuiltSourceTypes;

public:
    explicit Context(Tool::Context const &toolContext);
    ~Context();

    Context(Context const &) = delete;
    Context &operator=(Context const &) = delete;
    Context(Context &&) = default;
    Context &operator=(Context &&) = default;

public:
    Tool::Context const &toolContext() const { return _toolContext; }
    Tool::Context &toolContext() { return _toolContext; }
    /// The sources left out for want of a matching build rule: each file
    /// type once, in the order met, with the name of its first file
    /// ("file (expr.y)").
    std::vector<std::string> const &unbuiltSourceTypes() const { return _unbuiltSourceTypes; }

public:
    /// Each accessor gives the resolver, made now when it is not yet there;
    /// null (after the resolver's own warning) when the catalogue lacks its
    /// specification. Pointers stay valid while the context lives.
    Tool::AssetCatalogResolver *assetCatalogResolver(Environment const &phaseEnvironment);
    /// The compiler `GCC_VERSION` names, else the default C compiler.
    Tool::ClangResolver *clangResolver(Environment const &phaseEnvironment);
    Tool::CopyResolver *copyResolver(Environment const &phaseEnvironment);
    Tool::DittoResolver *dittoResolver(Environment const &phaseEnvironment);
    Tool::InfoPlistResolver *infoPlistResolver(Environment const &phaseEnvironment);
    Tool::InterfaceBuilderResolver *interfaceBuilderCompilerResolver(Environment const &phaseEnvironment);
    Tool::InterfaceBuilderResolver *interfaceBuilderStoryboardCompilerResolver(Environment const &phaseEnvironment);
    Tool::MakeDirectoryResolver *makeDirectoryResolver(Environment const &phaseEnvironment);
    Tool::SwiftResolver *swiftResolver(Environment const &phaseEnvironment);
    Tool::ScriptResolver *scriptResolver(Environment const &phaseEnvironment);
    Tool::SymlinkResolver *symlinkResolver(Environment const &phaseEnvironment);
    Tool::TouchResolver *touchResolver(Environment const &phaseEnvironment);

    /// The generic resolver of any other tool, compiler or linker.
    Tool::ToolResolver *toolResolver(Environment const &phaseEnvironment, std::string const &identifier);

public:
    /// Hands each group to the resolver of the tool its first input's build
    /// rule chooses (`fallbackToolIdentifier` when the rule names none or
    /// does not take the input's type), writing into `outputDirectory` (a
    /// ".lproj" folder below it for a localized input). False when a needed
    /// tool cannot be had; the groups after it are not planned.
    bool resolveBuildFiles(
        Environment const &phaseEnvironment,
        pbxsetting::Environment const &environment,
        pbxproj::PBX::BuildPhase::shared_ptr const &buildPhase,
        std::vector<std::vector<Tool::Input>> const &groups,
        std::string const &outputDirectory,
        std::string const &fallbackToolIdentifier);

public:
    /// Gathers the inputs that one run of their compiler handles together,
    /// as its `InputFileGroupings` asks; every other input is a group of
    /// its own. Input order is kept inside each group.
    static std::vector<std::vector<Tool::Input>> Group(std::vector<Tool::Input> const &inputs);
};

}
}

#endif
