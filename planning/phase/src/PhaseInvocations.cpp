/*
 * Plans the work for one target: turns its build phases into prioritized tool invocations and
 * auxiliary files, plus the names of the steps that failed. Create filters the phases, turns away
 * targets it cannot plan, then runs a resolver per phase and last the target-wide steps, all
 * against one phase context that gathers the results. Order between phases rests on a priority
 * number held in that context, which must be set before a resolver runs. A failed phase does not
 * stop planning: its name joins the failures and the next phase goes ahead, so one run can report
 * several problems.
 */
#include <pbxbuild/Phase/PhaseInvocations.h>

#include <pbxbuild/Phase/Context.h>
#include <pbxbuild/Phase/CopyFilesResolver.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/FrameworksResolver.h>
#include <pbxbuild/Phase/HeadersResolver.h>
#include <pbxbuild/Phase/LegacyTargetResolver.h>
#include <pbxbuild/Phase/ProductTypeResolver.h>
#include <pbxbuild/Phase/ResourcesResolver.h>
#include <pbxbuild/Phase/ShellScriptResolver.h>
#include <pbxbuild/Phase/SourcesResolver.h>
#include <pbxbuild/Phase/SwiftResolver.h>
#include <pbxbuild/Tool/SearchPaths.h>
#include <pbxproj/PBX/CopyFilesBuildPhase.h>
#include <pbxproj/PBX/FrameworksBuildPhase.h>
#include <pbxproj/PBX/HeadersBuildPhase.h>
#include <pbxproj/PBX/LegacyTarget.h>
#include <pbxproj/PBX/ResourcesBuildPhase.h>
#include <pbxproj/PBX/ShellScriptBuildPhase.h>
#include <pbxproj/PBX/SourcesBuildPhase.h>
#include <pbxsetting/Type.h>
#include <libutil/FSUtil.h>

#include <algorithm>
#include <cstdio>

namespace Phase = pbxbuild::Phase;
namespace Tool = pbxbuild::Tool;
using pbxproj::PBX::BuildPhase;

// Copies both lists and leaves _failures empty, so a result built this way reports no failed step.
Phase::PhaseInvocations::
PhaseInvocations(std::vector<Tool::Invocation> const &invocations, std::vector<Tool::AuxiliaryFile> const &auxiliaryFiles) :
    _invocations(invocations),
    _auxiliaryFiles(auxiliaryFiles)
{
}

// Takes the three lists over by moving them. Create returns through here on each path; when it
// gives up early, the first two lists are empty and only the failures say why.
Phase::PhaseInvocations::
PhaseInvocations(std::vector<Tool::Invocation> &&invocations, std::vector<Tool::AuxiliaryFile> &&auxiliaryFiles, std::vector<std::string> &&failures) :
    _invocations(std::move(invocations)),
    _auxiliaryFiles(std::move(auxiliaryFiles)),
    _failures(std::move(failures))
{
}

namespace {

// Gap between the priorities of successive phases, giving 256, 512, 768 and so on. Create also
// shifts late script phases by this same amount, which frees exactly one slot for the target-wide
// steps.
int const PriorityStep = 256;

/* How a phase kind is named: in the line that says it failed, and in the
 * build's list of failures. */
struct PhaseNames {
    // Both members point at string literals, so the struct can be returned and copied without any
    // question of ownership.
    char const *message;
    char const *failure;
};

PhaseNames
NamesOf(BuildPhase::Type type)
{
    // There is no default case, so a compiler that checks enum switches can point out a newly
    // added kind. The return after the switch only serves values outside the listed ones.
    switch (type) {
        case BuildPhase::Type::Headers:
            return { "headers", "Headers phase" };
        case BuildPhase::Type::Sources:
            return { "sources", "Sources phase" };
        case BuildPhase::Type::Resources:
            return { "resources", "Resources phase" };
        case BuildPhase::Type::Frameworks:
            return { "linking", "Frameworks phase" };
        case BuildPhase::Type::CopyFiles:
            return { "copy files", "Copy Files phase" };
        case BuildPhase::Type::ShellScript:
            return { "shell script", "Run Script phase" };
        case BuildPhase::Type::AppleScript:
            return { "apple script", "AppleScript phase" };
        case BuildPhase::Type::Rez:
            return { "rez", "Rez phase" };
    }
    return { "phase", "phase" };
}

/* Plans one phase; false (after the phase's own messages and the line of
 * its kind) when it failed. */
bool
ResolvePhase(Phase::Environment const &phaseEnvironment, Phase::Context *phaseContext, BuildPhase::shared_ptr const &buildPhase)
{
    // Starts as true because the kinds without a resolver below plan nothing and count as
    // resolved.
    bool resolved = true;
    // The static casts are unchecked: they rely on type() naming the real class of the phase. A
    // new case must pair each type with its own class.
    switch (buildPhase->type()) {
        case BuildPhase::Type::Headers:
            resolved = Phase::HeadersResolver(std::static_pointer_cast<pbxproj::PBX::HeadersBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext);
            break;
        case BuildPhase::Type::Sources:
            resolved = Phase::SourcesResolver(std::static_pointer_cast<pbxproj::PBX::SourcesBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext);
            break;
        case BuildPhase::Type::Resources:
            resolved = Phase::ResourcesResolver(std::static_pointer_cast<pbxproj::PBX::ResourcesBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext);
            break;
        case BuildPhase::Type::Frameworks:
            resolved = Phase::FrameworksResolver(std::static_pointer_cast<pbxproj::PBX::FrameworksBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext);
            break;
        case BuildPhase::Type::CopyFiles:
            resolved = Phase::CopyFilesResolver(std::static_pointer_cast<pbxproj::PBX::CopyFilesBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext);
            break;
        case BuildPhase::Type::ShellScript:
            resolved = Phase::ShellScriptResolver(std::static_pointer_cast<pbxproj::PBX::ShellScriptBuildPhase>(buildPhase)).resolve(phaseEnvironment, phaseContext);
            break;
        case BuildPhase::Type::AppleScript:
        case BuildPhase::Type::Rez:
            break;
    }
    // The resolver result is only reported here; Create decides what a failure means and records
    // the second name from NamesOf.
    if (!resolved) {
        fprintf(stderr, "error: unable to resolve %s\n", NamesOf(buildPhase->type()).message);
    }
    return resolved;
}

/* Whether a phase of this kind moves the mark after which the target-wide
 * steps run; script phases do not. */
bool
RaisesHighWaterMark(BuildPhase::Type type)
{
    switch (type) {
        case BuildPhase::Type::Headers:
        case BuildPhase::Type::Sources:
        case BuildPhase::Type::Resources:
        case BuildPhase::Type::Frameworks:
        case BuildPhase::Type::CopyFiles:
            return true;
        default:
            return false;
    }
}

/* The phases planning runs: those for deployment postprocessing only when
 * it is on, and an empty frameworks phase after the first sources phase of
 * a target that has none, so that every target with sources links. */
BuildPhase::vector
KeptPhases(pbxproj::PBX::Target::shared_ptr const &target, bool deploymentPostprocessing)
{
    BuildPhase::vector phases;
    // The extra element leaves room for the frameworks phase that may be inserted below.
    phases.reserve(target->buildPhases().size() + 1);
    for (BuildPhase::shared_ptr const &buildPhase : target->buildPhases()) {
        // Dropping null entries here lets Create and the checks that take this list dereference
        // each phase without testing it again.
        if (buildPhase != nullptr && (deploymentPostprocessing || !buildPhase->runOnlyForDeploymentPostprocessing())) {
            phases.push_back(buildPhase);
        }
    }

    auto isKind = [](BuildPhase::Type type) {
        return [type](BuildPhase::shared_ptr const &buildPhase) { return buildPhase->type() == type; };
    };
    auto sources = std::find_if(phases.begin(), phases.end(), isKind(BuildPhase::Type::Sources));
    // The search runs over the filtered list, so a frameworks phase that was dropped above counts
    // as absent.
    if (sources != phases.end() && std::none_of(phases.begin(), phases.end(), isKind(BuildPhase::Type::Frameworks))) {
        // Inserting right behind the sources phase gives linking a higher priority than compiling:
        // Sources, Resources becomes Sources, Frameworks, Resources, planned at 256, 512 and 768.
        // The iterator is still valid here because nothing has changed the vector since it was
        // found.
        phases.insert(sources + 1, std::make_shared<pbxproj::PBX::FrameworksBuildPhase>());
    }
    return phases;
}

/* A target that takes files from folders synchronized with the file
 * system: those files are not known, and a build without them would be
 * a different program. */
void
ReportSynchronizedFolders(pbxproj::PBX::Target const &target)
{
    std::vector<std::string> const &folders = target.synchronizedFolders();
    std::string names;
    for (std::string const &folder : folders) {
        // Quotes each folder and puts the comma before every one but the first, so A and B give
        // 'A', 'B'.
        names += (names.empty() ? "'" : ", '") + folder + "'";
    }
    fprintf(stderr, "error: unable to build target '%s': it takes files from the %s %s synchronized with the file system, which is not supported\n",
        target.name().c_str(), folders.size() == 1 ? "folder" : "folders", names.c_str());
}

/* Whether a native target that compiles sources has an architecture to
 * compile them for; says why not otherwise. */
bool
HasArchitectures(pbxbuild::Target::Environment const &targetEnvironment, pbxproj::PBX::Target const &target, BuildPhase::vector const &phases)
{
    // Only native targets are held to this; with at least one architecture there is nothing
    // further to check.
    if (target.type() != pbxproj::PBX::Target::Type::Native || !targetEnvironment.architectures().empty()) {
        return true;
    }
    // Looks at the kept phases, so sources that run only for deployment postprocessing do not
    // count when it is off. A sources phase without files needs no architecture either.
    bool compiles = std::any_of(phases.begin(), phases.end(), [](BuildPhase::shared_ptr const &buildPhase) {
        return buildPhase->type() == BuildPhase::Type::Sources && !buildPhase->files().empty();
    });
    if (!compiles) {
        return true;
    }
    pbxsetting::Environment const &environment = targetEnvironment.environment();
    fprintf(stderr, "error: no architectures to compile for (ARCHS=%s, VALID_ARCHS=%s)\n",
        environment.resolve("ARCHS").c_str(), environment.resolve("VALID_ARCHS").c_str());
    return false;
}

/* Whether a target whose product is linked got an object file to link,
 * where sources were left out for want of a build rule; says why not
 * otherwise. */
bool
HasObjectToLink(pbxbuild::Target::Environment const &targetEnvironment, pbxproj::PBX::Target const &target, Phase::Context const &phaseContext)
{
    // The context lists the file types that no build rule took. When the list is empty, a lack of
    // object files is not blamed on missing rules, and the target passes.
    std::vector<std::string> const &unbuilt = phaseContext.unbuiltSourceTypes();
    if (target.type() != pbxproj::PBX::Target::Type::Native || unbuilt.empty()) {
        return true;
    }
    std::string machOType = targetEnvironment.environment().resolve("MACH_O_TYPE");
    // Only these four kinds are treated as linked from object files; any other value, an empty one
    // included, passes without a search.
    if (machOType != "mh_execute" && machOType != "mh_dylib" && machOType != "mh_bundle" && machOType != "staticlib") {
        return true;
    }
    // Searches the invocations of each variant and architecture pair. One output with the
    // extension "o" anywhere is enough, even if other sources were left out.
    for (auto const &entry : phaseContext.toolContext().variantArchitectureInvocations) {
        for (Tool::Invocation const &invocation : entry.second) {
            for (std::string const &output : invocation.outputs) {
                if (libutil::FSUtil::GetFileExtension(output) == "o") {
                    return true;
                }
            }
        }
    }

    std::string types;
    for (std::string const &type : unbuilt) {
        types += (types.empty() ? "" : ", ") + type;
    }
    fprintf(stderr, "error: nothing to link for target '%s': no source could be compiled (no build rule for %s)\n",
        target.name().c_str(), types.c_str());
    return false;
}

}

Phase::PhaseInvocations Phase::PhaseInvocations::
Create(Phase::Environment const &phaseEnvironment, pbxproj::PBX::Target::shared_ptr const &target)
{
    Target::Environment const &targetEnvironment = phaseEnvironment.targetEnvironment();
    pbxsetting::Environment const &environment = targetEnvironment.environment();

    Tool::SearchPaths searchPaths = Tool::SearchPaths::Create(environment, targetEnvironment.workingDirectory());
    Tool::Context toolContext(targetEnvironment.sdk(), targetEnvironment.toolchains(), targetEnvironment.workingDirectory(), searchPaths);
    Phase::Context phaseContext(toolContext);

    // Read before the phases are chosen, since it decides whether the deployment-only ones are
    // kept.
    bool deploymentPostprocessing = pbxsetting::Type::ParseBoolean(environment.resolve("DEPLOYMENT_POSTPROCESSING"));
    BuildPhase::vector phases = KeptPhases(target, deploymentPostprocessing);

    std::vector<std::string> failures;
    // Both early checks return before any resolver runs, so a target turned away here yields no
    // partial plan that could be built by mistake.
    if (!target->synchronizedFolders().empty()) {
        ReportSynchronizedFolders(*target);
        failures.push_back("synchronized folders");
        return Phase::PhaseInvocations({}, {}, std::move(failures));
    }
    if (!HasArchitectures(targetEnvironment, *target, phases)) {
        failures.push_back("architectures");
        return Phase::PhaseInvocations({}, {}, std::move(failures));
    }

    // This is a reference into the tool context, not a copy: each assignment to it below changes
    // the priority the resolvers see.
    int &priority = phaseContext.toolContext().currentPhaseInvocationPriority;
    priority = PriorityStep;
    // Priority of the target-wide steps: one step past the last non-script phase. It starts at the
    // first slot, so in a target with only script phases those steps take 256 and the scripts move
    // behind them.
    int highWaterMark = PriorityStep;

    for (BuildPhase::shared_ptr const &buildPhase : phases) {
        if (!ResolvePhase(phaseEnvironment, &phaseContext, buildPhase)) {
            failures.push_back(NamesOf(buildPhase->type()).failure);
        }
        // Raised even after a failed phase, or one that planned nothing, so a phase's slot depends
        // only on its position. Raising comes before the mark is updated, so the mark ends up
        // behind the phase just planned.
        priority += PriorityStep;
        if (RaisesHighWaterMark(buildPhase->type())) {
            highWaterMark = std::max(highWaterMark, priority);
        }
    }
    // Checked only when the phases succeeded; otherwise a missing object file would be reported on
    // top of the failure that may have caused it.
    if (failures.empty() && !HasObjectToLink(targetEnvironment, *target, phaseContext)) {
        failures.push_back("link");
    }

    /* Script phases after the last phase of another kind run after the
     * target-wide steps. */
    for (Tool::Invocation &invocation : phaseContext.toolContext().invocations) {
        // With Sources, Frameworks and a script, the phases get 256, 512 and 768 and the mark is
        // 768. The script's invocations move to 1024, and the target-wide steps take the freed
        // 768. A script between the two stays at 512, below the mark. Since all late scripts move
        // by the same step, their order among themselves is kept.
        if (invocation.priority >= highWaterMark) {
            invocation.priority += PriorityStep;
        }
    }
    // Must follow the loop above: invocations planned from here on use the mark itself and must
    // not be shifted with the scripts.
    priority = highWaterMark;

    switch (target->type()) {
        case pbxproj::PBX::Target::Type::Native:
            // A native target may have no product type; the Swift step below runs regardless, and
            // also after a product type failure.
            if (targetEnvironment.productType() != nullptr) {
                if (!Phase::ProductTypeResolver(targetEnvironment.productType()).resolve(phaseEnvironment, &phaseContext)) {
                    fprintf(stderr, "error: unable to resolve product type\n");
                    failures.push_back("product type step");
                }
            }
            if (!Phase::SwiftResolver().resolve(phaseEnvironment, &phaseContext)) {
                fprintf(stderr, "error: unable to resolve swift\n");
                failures.push_back("Swift step");
            }
            break;
        case pbxproj::PBX::Target::Type::Legacy:
            // The cast relies on type() having reported Legacy for this target.
            if (!Phase::LegacyTargetResolver(std::static_pointer_cast<pbxproj::PBX::LegacyTarget>(target)).resolve(phaseEnvironment, &phaseContext)) {
                fprintf(stderr, "error: unable to resolve legacy script\n");
                failures.push_back("legacy script step");
            }
            break;
        case pbxproj::PBX::Target::Type::Aggregate:
            break;
    }

    // Moving the lists out empties the context's own copies, so this has to stay the last use of
    // the tool context.
    Tool::Context &result = phaseContext.toolContext();
    return Phase::PhaseInvocations(std::move(result.invocations), std::move(result.auxiliaryFiles), std::move(failures));
}
