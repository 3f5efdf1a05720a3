/*
 * Plans a target's compile phase: header map and module map first, then the sources, then the
 * waits between the compiles and what they need. Architecture-neutral sources are resolved once,
 * and what they make for compiling joins the remaining sources, which are resolved again for each
 * pair of variant and architecture. The phase context carries the state: its tool context gathers
 * the invocations and Swift module records that the last two steps read and extend. Those steps
 * must therefore follow the loop over variants and architectures.
 */
#include <pbxbuild/Phase/SourcesResolver.h>
#include "SourceSelection.h"

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/File.h>
#include <pbxbuild/Phase/ModuleMapResolver.h>
#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/DittoResolver.h>
#include <pbxbuild/Tool/HeadermapResolver.h>
#include <pbxsetting/Value.h>
#include <libutil/Filesystem.h>
#include <libutil/FSUtil.h>

#include <algorithm>
#include <cstdio>
#include <unordered_set>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;

Phase::SourcesResolver::
SourcesResolver(std::shared_ptr<pbxproj::PBX::SourcesBuildPhase> const &buildPhase) :
    _buildPhase(buildPhase)
{
}

Phase::SourcesResolver::
~SourcesResolver()
{
}

namespace {

bool
IsFramework(pbxspec::PBX::Specification::shared_ptr specification)
{
    // The base chain is walked to its end, so a product type derived from the framework type
    // counts as one too; null gives false.
    for (; specification != nullptr; specification = specification->base()) {
        if (specification->identifier() == "com.apple.product-type.framework") {
            return true;
        }
    }
    return false;
}

/* Copies each Swift module, its documentation and (when installed) its
 * Objective-C header out of the compiles' folders; the C-family compiles
 * wait for all of them. */
bool
ResolveSwiftModules(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext)
{
    Tool::DittoResolver *dittoResolver = phaseContext->dittoResolver(phaseEnvironment);
    if (dittoResolver == nullptr) {
        return false;
    }

    pbxsetting::Environment const &environment = phaseEnvironment.targetEnvironment().environment();
    Tool::Context *toolContext = &phaseContext->toolContext();

    // A framework carries its modules inside the bundle; other products leave them beside the
    // product, in the products folder.
    std::string moduleDirectory = IsFramework(phaseEnvironment.targetEnvironment().productType())
        ? environment.resolve("TARGET_BUILD_DIR") + "/" + environment.resolve("CONTENTS_FOLDER_PATH") + "/" + "Modules"
        : environment.resolve("BUILT_PRODUCTS_DIR");
    std::string derivedFileDirectory = environment.resolve("DERIVED_FILE_DIR");

    for (Tool::SwiftModuleInfo &module : toolContext->swiftModuleInfo) {
        // Filled anew, so that a further call on the same context does not list an output twice.
        module.outputs.clear();

        // The file name says arm where the build says armv7: module App ends up as
        // App.swiftmodule/arm.swiftmodule, while arm64 keeps its name.
        std::string architecture = module.architecture == "armv7" ? "arm" : module.architecture;
        std::string folder = moduleDirectory + "/" + module.moduleName + ".swiftmodule";

        std::string modulePath = folder + "/" + architecture + ".swiftmodule";
        dittoResolver->resolve(toolContext, module.modulePath, modulePath);
        module.outputs.push_back(modulePath);

        std::string docPath = folder + "/" + architecture + ".swiftdoc";
        dittoResolver->resolve(toolContext, module.docPath, docPath);
        module.outputs.push_back(docPath);

        if (module.installHeader) {
            std::string headerPath = derivedFileDirectory + "/" + libutil::FSUtil::GetBaseName(module.headerPath);
            dittoResolver->resolve(toolContext, module.headerPath, headerPath);
            module.outputs.push_back(headerPath);
        }
    }

    if (!toolContext->swiftModuleInfo.empty()) {
        // Every waiting compile gets the copies of all modules, those of other architectures
        // included. An invocation planned after this loop would not wait.
        for (Tool::Invocation &invocation : toolContext->invocations) {
            if (!invocation.waitsForSwiftModules) {
                continue;
            }
            for (Tool::SwiftModuleInfo const &module : toolContext->swiftModuleInfo) {
                invocation.inputDependencies.insert(invocation.inputDependencies.end(), module.outputs.begin(), module.outputs.end());
            }
        }
    }

    return true;
}

/* The headers and other files that build rules made and no rule takes
 * further may be included by any compile of the target: every compile
 * waits for them, without being made again when they change (the compile's
 * own dependency information covers those that it reads). */
void
WaitForGeneratedFiles(Phase::Context *phaseContext)
{
    // Taking the paths empties the context's list, so a later phase does not see them again. A
    // path can come up once per variant and architecture; its first place is kept.
    std::vector<std::string> generated;
    for (std::string &path : phaseContext->takeGeneratedFiles()) {
        if (std::find(generated.begin(), generated.end(), path) == generated.end()) {
            generated.push_back(std::move(path));
        }
    }
    if (generated.empty()) {
        return;
    }
    /* The C-family compiles are those that wait for Swift modules too. */
    for (Tool::Invocation &invocation : phaseContext->toolContext().invocations) {
        if (invocation.waitsForSwiftModules) {
            invocation.orderDependencies.insert(invocation.orderDependencies.end(), generated.begin(), generated.end());
        }
    }
}

}

bool Phase::SourcesResolver::
resolve(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext)
{
    Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
    pbxsetting::Environment const &environment = targetEnvironment.environment();

    Tool::ClangResolver *clangResolver = phaseContext->clangResolver(phaseEnvironment);
    if (clangResolver == nullptr) {
        return false;
    }

    std::unique_ptr<Tool::HeadermapResolver> headermapResolver = Tool::HeadermapResolver::Create(
        phaseEnvironment.buildEnvironment().specManager(), targetEnvironment.specDomains(), clangResolver->compiler());
    if (headermapResolver == nullptr) {
        return false;
    }
    // Both maps are resolved ahead of the sources, so that what they leave in the tool context is
    // there when the compiles are planned.
    headermapResolver->resolve(&phaseContext->toolContext(), environment, phaseEnvironment.target());

    // A failure here is reported but does not stop the phase.
    if (!Phase::ModuleMapResolver().resolve(phaseEnvironment, phaseContext)) {
        fprintf(stderr, "error: unable to resolve module map\n");
    }

    std::vector<Tool::Input> inputs = Phase::SkipDuplicateBuildFiles(
        Phase::File::ResolveBuildFiles(libutil::Filesystem::GetDefaultUNSAFE(), phaseEnvironment, environment, _buildPhase->files()),
        "Compile Sources");

    /* Sources whose tool gives the same output for every architecture (and
     * script rules) are built once, unless the target's settings exclude
     * them; what they make that is compiled joins the other sources. */
    std::vector<Tool::Input> neutralInputs;
    std::vector<Tool::Input> architectureInputs;
    // An input with no rule, or whose rule has no tool, counts as neutral; a tool that does not
    // say is taken to depend on the architecture.
    for (Tool::Input &input : inputs) {
        (Phase::Context::IsArchitectureNeutral(input) ? neutralInputs : architectureInputs).push_back(std::move(input));
    }
    // Taken before the neutral pass appends made files to architectureInputs, so that the
    // exclusion patterns apply to listed sources alone.
    std::unordered_set<std::string> listed;
    for (Tool::Input const &input : architectureInputs) {
        listed.insert(input.path);
    }

    // The plain target settings decide here, as no variant or architecture is selected yet.
    std::vector<std::vector<Tool::Input>> neutralGroups = Phase::Context::Group(Phase::SourceFilter(environment).select(neutralInputs));
    if (!phaseContext->resolveBuildFiles(phaseEnvironment, environment, _buildPhase, neutralGroups, environment.resolve("OBJECT_FILE_DIR"), std::string(), &architectureInputs)) {
        return false;
    }
    // Needs the complete list: the neutral pass has just added to its end.
    Phase::MergeCompiledSources(&architectureInputs);
    std::vector<std::vector<Tool::Input>> groups = Phase::Context::Group(architectureInputs);

    /* Which listed sources a variant and architecture excludes is its own
     * settings' say. */
    pbxsetting::Value outputDirectory = pbxsetting::Value::Parse("$(OBJECT_FILE_DIR_$(variant))/$(arch)");
    for (std::string const &variant : targetEnvironment.variants()) {
        for (std::string const &arch : targetEnvironment.architectures()) {
            // A fresh copy each time, so that one pass's variant and architecture do not reach the
            // next. For variant normal and arch x86_64 the output folder is
            // $(OBJECT_FILE_DIR_normal)/x86_64, which keeps the objects of the passes apart.
            pbxsetting::Environment architectureEnvironment = environment;
            Phase::Environment::SelectVariant(&architectureEnvironment, variant);
            Phase::Environment::SelectArchitecture(&architectureEnvironment, arch);

            std::vector<std::vector<Tool::Input>> selected = Phase::SourceFilter(architectureEnvironment).select(groups, listed);
            if (!phaseContext->resolveBuildFiles(phaseEnvironment, architectureEnvironment, _buildPhase, selected, architectureEnvironment.expand(outputDirectory), std::string())) {
                return false;
            }
        }
    }

    WaitForGeneratedFiles(phaseContext);

    return ResolveSwiftModules(phaseEnvironment, phaseContext);
}
