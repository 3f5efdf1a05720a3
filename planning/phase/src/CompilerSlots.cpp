#include <pbxbuild/Phase/Context.h>

#include "CompilerDispatch.h"

/*
 * The compiler resolvers (C family, Swift, asset catalogue, Interface
 * Builder, Info.plist) are not part of the tool layer yet: until they are,
 * their slots stay empty and a group that needs one stops its phase.
 */

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Tool::AssetCatalogResolver *Phase::Context::
assetCatalogResolver(Phase::Environment const &)
{
    return _assetCatalogResolver.get();
}

Tool::ClangResolver *Phase::Context::
clangResolver(Phase::Environment const &)
{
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
Clang(Context *, Environment const &, pbxsetting::Environment const &, Tool::Input const &, std::string const &)
{
    return false;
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
