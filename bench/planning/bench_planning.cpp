/*
 * Plans every target of one project bundle as a build does before its
 * first tool runs: the workspace context, the build context, the target
 * graph through the dependency resolver, and each target's environment in
 * graph order, with our own developer directory.
 *
 * usage: bench_planning BUNDLE [ITERATIONS]
 *
 * Prints one tab-separated line: bundle, targets, graph edges, then the
 * fastest and mean milliseconds of opening the project into a workspace
 * context, of the dependency graph with its order, and of all target
 * environments; the environments created per iteration (each target once:
 * a second request is served by the cache), the fastest milliseconds of
 * that second pass, and the fastest milliseconds of resolving every
 * setting of every target (what showing build settings costs on top).
 */

#include <pbxbuild/Build/DependencyResolver.h>

#include <bench/Host.h>
#include <bench/Timing.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_planning BUNDLE [ITERATIONS]\n");
        return 1;
    }
    std::string bundle = argv[1];
    int iterations = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    bench::Host host;
    if (!host.buildEnvironment) {
        return 1;
    }
    pbxbuild::Build::Environment const &buildEnvironment = *host.buildEnvironment;

    bench::Timing load, graphTiming, environments, cached, values;
    size_t targets = 0, edges = 0, created = 0;
    for (int n = 0; n < iterations; ++n) {
        ext::optional<pbxbuild::WorkspaceContext> workspaceContext = bench::Measure(&load, [&] { return host.openProject(bundle); });
        if (!workspaceContext) {
            return 1;
        }
        pbxbuild::Build::Context context = bench::DebugBuild(*workspaceContext);

        std::vector<pbxproj::PBX::Target::shared_ptr> order = bench::Measure(&graphTiming, [&] {
            pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> graph =
                pbxbuild::Build::DependencyResolver(buildEnvironment).resolveLegacyDependencies(context, true, ext::nullopt);
            edges = 0;
            for (pbxproj::PBX::Target::shared_ptr const &target : graph.nodes()) {
                edges += graph.adjacent(target).size();
            }
            return graph.ordered().value_or(std::vector<pbxproj::PBX::Target::shared_ptr>());
        });
        targets = order.size();

        auto planAll = [&] {
            size_t planned = 0;
            for (pbxproj::PBX::Target::shared_ptr const &target : order) {
                if (context.targetEnvironment(buildEnvironment, target)) {
                    planned++;
                }
            }
            return planned;
        };
        size_t planned = bench::Measure(&environments, planAll);
        created = context.targetEnvironments()->size();
        if (planned != targets || bench::Measure(&cached, planAll) != targets || context.targetEnvironments()->size() != created) {
            fprintf(stderr, "error: not every target was planned once\n");
            return 1;
        }

        bench::Measure(&values, [&] {
            size_t count = 0;
            for (pbxproj::PBX::Target::shared_ptr const &target : order) {
                count += context.targetEnvironment(buildEnvironment, target)->environment().computeValues().size();
            }
            return count;
        });
    }

    printf("%s\t%zu\t%zu\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%zu\t%.2f\t%.2f\n",
        bundle.c_str(), targets, edges,
        load.fastest(), load.mean(),
        graphTiming.fastest(), graphTiming.mean(),
        environments.fastest(), environments.mean(),
        created, cached.fastest(), values.fastest());
    return 0;
}
