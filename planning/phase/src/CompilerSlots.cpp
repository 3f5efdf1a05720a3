#include <pbxbuild/Phase/Context.h>

#include "CompilerDispatch.h"

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Tool/ClangResolver.h>

/*
 * The Swift, asset-catalogue, Interface Builder and Info.plist resolvers
 * are not part of the tool layer yet: until they are, their slots stay
 * empty and a group that needs one stops its phase.
 */

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Tool::AssetCatalogResolver *Phase::Context::
assetCatalogResolver(Phase::Environment const &)
{
    return _assetCatalogResolver.get();
}

Tool::ClangResolver *Phase::Context::
clangResolver(Phase::Environment const &phaseEnvironment)
{
    if (_clangResolver == nullptr) {
        Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
        _clangResolver = Tool::ClangResolver::Create(
            phaseEnvironment.buildEnvironment().specManager(),
            targetEnvironment.specDomains(),
            targetEnvironment.environment().resolve("GCC_VERSION"));
    }
    return _clangResolver.get();
}

Tool::InfoPlistResolver *Phase::Context::
infoPlistResolver(Phase::Environment const &)
{
    return _infoPlistResolver.get();
}

Tool::InterfaceBuilderResolver *Phase::Context::
interfaceBuilderCompilerResolver(Phase::Environment const &)
{
    return _interfaceBuilderCompilerResolver.get();
}

Tool::InterfaceBuilderResolver *Phase::Context::
interfaceBuilderStoryboardCompilerResolver(Phase::Environment const &)
{
    return _interfaceBuilderStoryboardCompilerResolver.get();
}

Tool::SwiftResolver *Phase::Context::
swiftResolver(Phase::Environment const &)
{
    return _swiftResolver.get();
}

bool Phase::CompilerDispatch::
AssetCatalog(Context *, Environment const &, pbxsetting::Environment const &, std::vector<Tool::Input> const &)
{
    return false;
}

bool Phase::CompilerDispatch::
Clang(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &input, std::string const &outputDirectory)
{
    Tool::ClangResolver *clangResolver = phaseContext->clangResolver(phaseEnvironment);
    if (clangResolver == nullptr) {
        return false;
    }
    clangResolver->resolveSource(&phaseContext->toolContext(), environment, input, outputDirectory);
    return true;
}

bool Phase::CompilerDispatch::
InterfaceBuilder(Context *, Environment const &, pbxsetting::Environment const &, std::vector<Tool::Input> const &, bool)
{
    return false;
}

bool Phase::CompilerDispatch::
Swift(Context *, Environment const &, pbxsetting::Environment const &, std::vector<Tool::Input> const &, std::string const &)
{
    return false;
}

bool Phase::CompilerDispatch::
InfoPlist(Context *, Environment const &, pbxsetting::Environment const &, Tool::Input const &)
{
    return false;
}
