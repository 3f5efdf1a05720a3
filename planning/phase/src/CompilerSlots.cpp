#include <pbxbuild/Phase/Context.h>

#include "CompileSourcesAs.h"
#include "CompilerDispatch.h"
#include "ResolverSlot.h"

#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Tool/AssetCatalogResolver.h>
#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/InfoPlistResolver.h>
#include <pbxbuild/Tool/InterfaceBuilderResolver.h>
#include <pbxbuild/Tool/LinkerResolver.h>
#include <pbxbuild/Tool/SwiftResolver.h>
#include <pbxbuild/Tool/SwiftStandardLibraryResolver.h>
#include <pbxspec/PBX/Linker.h>
#include <libutil/Filesystem.h>

#include <algorithm>
#include <cstdio>

/*
 * The slots of the compiler resolvers, and the calls that hand a group of
 * inputs to each.
 */

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

namespace {

/* Whether the platform's linker writes ELF files: the platform is Linux,
 * where the words a project wrote for a Mac's compiler driver take their
 * Linux meaning. */
bool
LinksELF(pbxspec::Manager const &manager, std::vector<std::string> const &domains)
{
    pbxspec::PBX::Linker::shared_ptr linker = manager.linker("com.apple.pbx.linkers.ld", domains);
    return linker != nullptr && Tool::LinkerResolver::WritesELF(*linker);
}

}

Tool::AssetCatalogResolver *Phase::Context::
assetCatalogResolver(Phase::Environment const &phaseEnvironment)
{
    return ResolverSlot(&_assetCatalogResolver, [&] {
        return Tool::AssetCatalogResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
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
        /* The compiler asked is the one the build will run: found in the
         * target's program folders as the executors find it. */
        if (_clangResolver != nullptr) {
            _clangResolver->setForLinux(LinksELF(*phaseEnvironment.buildEnvironment().specManager(), targetEnvironment.specDomains()));
            std::vector<std::string> executablePaths = targetEnvironment.executablePaths();
            _clangResolver->setStandardProbe([executablePaths](std::string const &executable, std::string const &standard) {
                ext::optional<std::string> path = libutil::Filesystem::GetDefaultUNSAFE()->findExecutable(executable, executablePaths);
                return path && Tool::LanguageStandards::AskCompiler(*path, standard);
            });
        }
    }
    return _clangResolver.get();
}

Tool::InfoPlistResolver *Phase::Context::
infoPlistResolver(Phase::Environment const &phaseEnvironment)
{
    return ResolverSlot(&_infoPlistResolver, [&] {
        return Tool::InfoPlistResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
}

Tool::InterfaceBuilderResolver *Phase::Context::
interfaceBuilderCompilerResolver(Phase::Environment const &phaseEnvironment)
{
    return ResolverSlot(&_interfaceBuilderCompilerResolver, [&] {
        return Tool::InterfaceBuilderResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains(),
            "com.apple.xcode.tools.ibtool.compiler");
    });
}

Tool::InterfaceBuilderResolver *Phase::Context::
interfaceBuilderStoryboardCompilerResolver(Phase::Environment const &phaseEnvironment)
{
    return ResolverSlot(&_interfaceBuilderStoryboardCompilerResolver, [&] {
        return Tool::InterfaceBuilderResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains(),
            "com.apple.xcode.tools.ibtool.storyboard.compiler");
    });
}

Tool::SwiftResolver *Phase::Context::
swiftResolver(Phase::Environment const &phaseEnvironment)
{
    return ResolverSlot(&_swiftResolver, [&] {
        return Tool::SwiftResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    });
}

bool Phase::CompilerDispatch::
AssetCatalog(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs)
{
    Tool::AssetCatalogResolver *resolver = phaseContext->assetCatalogResolver(phaseEnvironment);
    if (resolver == nullptr) {
        return false;
    }
    resolver->resolve(&phaseContext->toolContext(), environment, inputs);
    return true;
}

namespace {

/* Whether `compiler` lists the type of `input`, or a type it is based on,
 * among its input file types; a compiler that lists none takes anything. */
bool
TakesInput(pbxspec::PBX::Compiler const &compiler, Tool::Input const &input)
{
    auto const &types = compiler.inputFileTypes();
    if (!types || input.fileType == nullptr) {
        return true;
    }
    for (pbxspec::PBX::Specification::shared_ptr type = input.fileType; type != nullptr; type = type->base()) {
        if (std::find(types->begin(), types->end(), type->identifier()) != types->end()) {
            return true;
        }
    }
    return false;
}

}

bool Phase::CompilerDispatch::
Clang(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &input, std::string const &outputDirectory)
{
    Tool::ClangResolver *clangResolver = phaseContext->clangResolver(phaseEnvironment);
    if (clangResolver == nullptr) {
        return false;
    }
    /* The platform's compiler may take fewer languages than the build rule
     * that sent the source here (no Objective-C on Linux): the target
     * fails rather than leave the source out. */
    pbxspec::PBX::Compiler const &compiler = *clangResolver->compiler();
    if (ext::optional<std::string> problem = CompileSourcesAs::Problem(*phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains(), environment)) {
        fprintf(stderr, "%s\n", problem->c_str());
        return false;
    }
    if (!TakesInput(compiler, input)) {
        fprintf(stderr, "error: cannot compile %s: %s does not take files of type %s\n", input.path.c_str(),
            compiler.name().value_or(compiler.identifier()).c_str(), input.fileType->identifier().c_str());
        return false;
    }
    return clangResolver->resolveSource(&phaseContext->toolContext(), environment, input, outputDirectory);
}

bool Phase::CompilerDispatch::
InterfaceBuilder(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs, bool storyboard)
{
    Tool::InterfaceBuilderResolver *resolver = storyboard
        ? phaseContext->interfaceBuilderStoryboardCompilerResolver(phaseEnvironment)
        : phaseContext->interfaceBuilderCompilerResolver(phaseEnvironment);
    if (resolver == nullptr) {
        return false;
    }
    resolver->resolve(&phaseContext->toolContext(), environment, inputs);
    return true;
}

bool Phase::CompilerDispatch::
Swift(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs, std::string const &outputDirectory)
{
    Tool::SwiftResolver *resolver = phaseContext->swiftResolver(phaseEnvironment);
    if (resolver == nullptr) {
        return false;
    }
    resolver->resolve(&phaseContext->toolContext(), environment, inputs, outputDirectory);
    return true;
}

bool Phase::CompilerDispatch::
InfoPlist(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &input)
{
    Tool::InfoPlistResolver *resolver = phaseContext->infoPlistResolver(phaseEnvironment);
    if (resolver == nullptr) {
        return false;
    }
    resolver->resolve(&phaseContext->toolContext(), environment, input);
    return true;
}

bool Phase::CompilerDispatch::
SwiftStandardLibrary(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &executable, std::vector<std::string> const &foldersToScan)
{
    std::unique_ptr<Tool::SwiftStandardLibraryResolver> resolver =
        Tool::SwiftStandardLibraryResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    if (resolver == nullptr) {
        return false;
    }
    resolver->resolve(&phaseContext->toolContext(), environment, executable, foldersToScan);
    return true;
}
