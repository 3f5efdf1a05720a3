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

private:
    /// What a build rule made and sent on to another rule: how many rules
    /// in a row made it, and the file the first of them took.
    struct RuleOutput {
        int depth;
        std::string origin;
    };
    std::unordered_map<std::string, RuleOutput> _ruleOutputs;
    std::vector<std::string> _generatedFiles;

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
    /// ("file (expr.f90)").
    std::vector<std::string> const &unbuiltSourceTypes() const { return _unbuiltSourceTypes; }
    /// The files that build rules made and no rule takes further (headers
    /// and the like), in the order planned, since the last time they were
    /// taken; the compiles of a phase wait for them.
    std::vector<std::string> takeGeneratedFiles();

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
    ///
    /// What a rule's script or a tool without a resolver of its own makes
    /// goes back through the target's build rules by its file type, in the
    /// same phase: a C source is compiled, a header (no rule) is only
    /// noted among the generated files. Made files that are built once per
    /// variant and architecture go to `perArchitecture` when it is given,
    /// to be planned with the phase's other such files; all others are
    /// planned here. False too, after an error line, when rules lead into
    /// one another more than `MaximumRuleDepth` times in a row.
    bool resolveBuildFiles(
        Environment const &phaseEnvironment,
        pbxsetting::Environment const &environment,
        pbxproj::PBX::BuildPhase::shared_ptr const &buildPhase,
        std::vector<std::vector<Tool::Input>> const &groups,
        std::string const &outputDirectory,
        std::string const &fallbackToolIdentifier,
        std::vector<Tool::Input> *perArchitecture = nullptr);

    /// How many times in a row a build rule may take what another rule
    /// made (a grammar whose C source is compiled: once).
    static int const MaximumRuleDepth = 8;

private:
    /// Sends what the invocations from `firstInvocation` on make back
    /// through the target's build rules; `source` is the input they took.
    bool resolveRuleOutputs(
        Environment const &phaseEnvironment,
        pbxsetting::Environment const &environment,
        pbxproj::PBX::BuildPhase::shared_ptr const &buildPhase,
        Tool::Input const &source,
        size_t firstInvocation,
        std::string const &outputDirectory,
        std::string const &fallbackToolIdentifier,
        std::vector<Tool::Input> *perArchitecture);

public:
    /// Gathers the inputs that one run of their compiler handles together,
    /// as its `InputFileGroupings` asks; every other input is a group of
    /// its own. Input order is kept inside each group.
    static std::vector<std::vector<Tool::Input>> Group(std::vector<Tool::Input> const &inputs);

    /// Whether the input is built once for all variants and architectures:
    /// no rule, a rule without a tool (a script) or an
    /// architecture-neutral tool.
    static bool IsArchitectureNeutral(Tool::Input const &input);
};

}
}

#endif
