/*
 * Connects the phases to the compilers: a dispatch call fetches the resolver it needs from the
 * phase context, then has it plan commands into the context's tool context. A missing resolver
 * gives false before anything is planned. Clang's part does more: its resolver is configured right
 * after creation, and each source's type is checked against what the compiler takes before it is
 * handed over. The Swift runtime copy uses no slot of the context.
 */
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
#include <pbxbuild/Tool/NamedPrograms.h>
#include <pbxbuild/Tool/SwiftResolver.h>
#include <pbxbuild/Tool/SwiftStandardLibraryResolver.h>
#include <pbxspec/PBX/Linker.h>
#include <libutil/Filesystem.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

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
    // Without a linker specification for these domains the answer is false, so the Mac meaning
    // stays in force.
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
    // Creation and setup belong together: the setters run once, on the request that fills the
    // slot, and later requests get the configured resolver back. A failed creation leaves the slot
    // null, so the next request tries again.
    if (_clangResolver == nullptr) {
        Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
        // GCC_VERSION comes from the target's own environment, not from the environment of the
        // group being compiled, so it does not matter which source asks first.
        _clangResolver = Tool::ClangResolver::Create(
            phaseEnvironment.buildEnvironment().specManager(),
            targetEnvironment.specDomains(),
            targetEnvironment.environment().resolve("GCC_VERSION"));
        /* The compiler asked is the one the build will run: found in the
         * target's program folders as the executors find it, as are the
         * programs the target's settings name. */
        if (_clangResolver != nullptr) {
            _clangResolver->setForLinux(LinksELF(*phaseEnvironment.buildEnvironment().specManager(), targetEnvironment.specDomains()));
            std::vector<std::string> executablePaths = targetEnvironment.executablePaths();
            _clangResolver->setPrograms(Tool::NamedPrograms(libutil::Filesystem::GetDefaultUNSAFE(), executablePaths, targetEnvironment.workingDirectory()));
            // The folder list is captured by value because the probe can be called after this
            // block has ended, when the local list is gone. An executable found in none of the
            // folders answers false, without the compiler being asked.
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
        // The plain and the storyboard compiler share one resolver class and differ only in this
        // identifier, so each needs a slot of its own; with a shared one, whichever was asked for
        // first would serve both.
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
    // True only says that the group was handed over; whatever the resolver makes of the inputs is
    // not reported here. The Interface Builder, Swift, Info.plist and Swift runtime calls below
    // work the same way, while Clang passes on the resolver's own result.
    resolver->resolve(&phaseContext->toolContext(), environment, inputs);
    return true;
}

namespace {

/* Whether `tool` lists `fileType`, or a type it is based on, among its
 * input file types; a tool that lists none takes anything. */
bool
TakesType(pbxspec::PBX::Tool const &tool, pbxspec::PBX::FileType::shared_ptr const &fileType)
{
    auto const &types = tool.inputFileTypes();
    // A null file type is accepted too. Clang relies on this: once a check there has failed, the
    // input's type is known not to be null.
    if (!types || fileType == nullptr) {
        return true;
    }
    // The walk goes from the file's type up to its bases, never down: a tool listing
    // sourcecode.c.c takes a type based on it, but a tool listing only that derived type does not
    // take plain sourcecode.c.c.
    for (pbxspec::PBX::Specification::shared_ptr type = fileType; type != nullptr; type = type->base()) {
        if (std::find(types->begin(), types->end(), type->identifier()) != types->end()) {
            return true;
        }
    }
    return false;
}

/* A build rule as a project shows it: the files it matches and the
 * compiler it names. */
std::string
RuleName(pbxbuild::Target::BuildRules::BuildRule const &rule)
{
    // File patterns win over types. Without patterns the type identifiers are joined, as in "the
    // build rule for sourcecode.c.c, sourcecode.c.objc files (com.apple.compilers.gcc)". The rule
    // must have a tool, which the caller checks first.
    std::string files = rule.filePatterns();
    if (files.empty()) {
        for (pbxspec::PBX::FileType::shared_ptr const &fileType : rule.fileTypes()) {
            files += (files.empty() ? "" : ", ") + fileType->identifier();
        }
    }
    return "the build rule for " + files + " files (" + rule.tool()->identifier() + ")";
}

}

bool Phase::CompilerDispatch::
IsClang(pbxspec::PBX::Tool const &tool)
{
    static char const *const names[] = { "com.apple.compilers.gcc", "com.apple.compilers.llvm.clang.1_0", "com.apple.compilers.llvm.clang.1_0.compiler" };
    // A compiler specification with another identifier still matches when one of its bases carries
    // a listed name. The comparison is on whole identifiers, so a name that merely begins like one
    // of these does not match.
    for (pbxspec::PBX::Specification const *specification = &tool; specification != nullptr; specification = specification->base().get()) {
        if (std::find(std::begin(names), std::end(names), specification->identifier()) != std::end(names)) {
            return true;
        }
    }
    return false;
}

// Tries the input's own type first, then the type the setting names, and otherwise prints one
// error line and fails. The order matters: a source the compiler already takes keeps its own type,
// and the setting only helps those it would refuse.
bool Phase::CompilerDispatch::
Clang(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, Tool::Input const &input, std::string const &outputDirectory)
{
    Tool::ClangResolver *clangResolver = phaseContext->clangResolver(phaseEnvironment);
    if (clangResolver == nullptr) {
        return false;
    }
    pbxspec::Manager const &specManager = *phaseEnvironment.buildEnvironment().specManager();
    std::vector<std::string> const &specDomains = phaseEnvironment.targetEnvironment().specDomains();
    pbxspec::PBX::Compiler const &compiler = *clangResolver->compiler();
    // This comes before the type checks, so a misspelled setting fails even a source the compiler
    // would take as it is, instead of letting it be built in a language the project did not ask
    // for.
    if (ext::optional<std::string> problem = CompileSourcesAs::Problem(specManager, specDomains, environment)) {
        fprintf(stderr, "%s\n", problem->c_str());
        return false;
    }
    if (TakesType(compiler, input.fileType)) {
        return clangResolver->resolveSource(&phaseContext->toolContext(), environment, input, outputDirectory);
    }

    /* A rule hands the compiler every file it matches, whatever its type:
     * one the compiler has no language for is compiled in the language
     * GCC_INPUT_FILETYPE names. */
    pbxspec::PBX::FileType::shared_ptr named = CompileSourcesAs::NamedType(specManager, specDomains, environment);
    // The named type must itself be one the compiler takes. With GCC_INPUT_FILETYPE set to
    // sourcecode.cpp.cpp, a text file matched by a rule is compiled as C++; with a type the
    // compiler does not list, it goes on to the error below.
    if (named != nullptr && TakesType(compiler, named)) {
        // The input is const, so a copy carries the new type; its path and build rule stay as they
        // were.
        Tool::Input compiled = input;
        compiled.fileType = named;
        return clangResolver->resolveSource(&phaseContext->toolContext(), environment, compiled, outputDirectory);
    }

    /* The platform's compiler may take fewer languages than the build rule
     * that sent the source here (no Objective-C on Linux): the target
     * fails rather than leave the source out. */
    std::string name = compiler.name().value_or(compiler.identifier());
    // The rule is named only when its own tool does not list the type either, that is, when the
    // rule sent a file its tool was not made for. If the rule's tool lists the type and only this
    // compiler lacks it, the message blames the compiler alone.
    if (input.buildRule != nullptr && input.buildRule->tool() != nullptr && !TakesType(*input.buildRule->tool(), input.fileType)) {
        fprintf(stderr, "error: %s cannot compile %s: %s has no language for files of type %s\n", RuleName(*input.buildRule).c_str(), input.path.c_str(),
            name.c_str(), input.fileType->identifier().c_str());
    } else {
        fprintf(stderr, "error: cannot compile %s: %s does not take files of type %s\n", input.path.c_str(), name.c_str(), input.fileType->identifier().c_str());
    }
    return false;
}

bool Phase::CompilerDispatch::
InterfaceBuilder(Context *phaseContext, Environment const &phaseEnvironment, pbxsetting::Environment const &environment, std::vector<Tool::Input> const &inputs, bool storyboard)
{
    // Only the chosen resolver is requested, so a missing storyboard compiler does not fail a
    // group of plain interface files.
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
    // The whole group goes over in one call, unlike Clang, which is given one source at a time.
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
    // The resolver is gone when this call returns, so only what it adds to the tool context
    // remains, and each call looks the tool up again.
    std::unique_ptr<Tool::SwiftStandardLibraryResolver> resolver =
        Tool::SwiftStandardLibraryResolver::Create(phaseEnvironment.buildEnvironment().specManager(), phaseEnvironment.targetEnvironment().specDomains());
    if (resolver == nullptr) {
        return false;
    }
    resolver->resolve(&phaseContext->toolContext(), environment, executable, foldersToScan);
    return true;
}
