/*
 * Plans every phase of every target of one project bundle, from a cold
 * process, as a build does before its first tool runs: our own developer
 * directory with its specifications and SDKs, the project and its
 * workspace context, the target order, and each target's environment and
 * complete plan.
 *
 * usage: bench_phases BUNDLE
 *
 * Prints one tab-separated line: bundle, targets, compiles, invocations,
 * auxiliary files, then the milliseconds of loading the developer
 * directory, of loading the project and ordering its targets, of planning
 * every target, and of the whole run since the process started.
 */

#include <pbxbuild/Build/DependencyResolver.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/PhaseInvocations.h>

#include <bench/Host.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

double Milliseconds(std::chrono::steady_clock::time_point start, std::chrono::steady_clock::time_point end)
{
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}

int main(int argc, char **argv)
{
    auto start = std::chrono::steady_clock::now();
    if (argc < 2) {
        fprintf(stderr, "usage: bench_phases BUNDLE\n");
        return 1;
    }
    std::string bundle = argv[1];

    bench::Host host;
    if (!host.buildEnvironment) {
        return 1;
    }
    pbxbuild::Build::Environment const &buildEnvironment = *host.buildEnvironment;
    auto developer = std::chrono::steady_clock::now();

    ext::optional<pbxbuild::WorkspaceContext> workspaceContext = host.openProject(bundle);
    if (!workspaceContext) {
        return 1;
    }
    pbxbuild::Build::Context context = bench::DebugBuild(*workspaceContext);
    ext::optional<std::vector<pbxproj::PBX::Target::shared_ptr>> order =
        pbxbuild::Build::DependencyResolver(buildEnvironment).resolveLegacyDependencies(context, true, ext::nullopt).ordered();
    if (!order) {
        return 1;
    }
    auto loaded = std::chrono::steady_clock::now();

    size_t compiles = 0, invocations = 0, auxiliaryFiles = 0;
    for (pbxproj::PBX::Target::shared_ptr const &target : *order) {
        ext::optional<pbxbuild::Target::Environment> targetEnvironment = context.targetEnvironment(buildEnvironment, target);
        if (!targetEnvironment) {
            return 1;
        }
        pbxbuild::Phase::Environment phaseEnvironment(buildEnvironment, context, target, *targetEnvironment);
        pbxbuild::Phase::PhaseInvocations plan = pbxbuild::Phase::PhaseInvocations::Create(phaseEnvironment, target);
        invocations += plan.invocations().size();
        auxiliaryFiles += plan.auxiliaryFiles().size();
        for (pbxbuild::Tool::Invocation const &invocation : plan.invocations()) {
            if (invocation.waitsForSwiftModules) {
                compiles++;
            }
        }
    }
    auto planned = std::chrono::steady_clock::now();

    printf("%s\t%zu\t%zu\t%zu\t%zu\t%.2f\t%.2f\t%.2f\t%.2f\n",
        bundle.c_str(), order->size(), compiles, invocations, auxiliaryFiles,
        Milliseconds(start, developer), Milliseconds(developer, loaded), Milliseconds(loaded, planned), Milliseconds(start, planned));
    return 0;
}
