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

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/DependencyResolver.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/WorkspaceContext.h>

#include <libutil/DefaultFilesystem.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Timing {
    std::vector<double> samples;

    double fastest() const { return *std::min_element(samples.begin(), samples.end()); }
    double mean() const
    {
        double total = 0;
        for (double sample : samples) {
            total += sample;
        }
        return total / samples.size();
    }
};

template<typename F>
auto Measure(Timing *timing, F const &body) -> decltype(body())
{
    auto start = std::chrono::steady_clock::now();
    auto result = body();
    timing->samples.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
    return result;
}

}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_planning BUNDLE [ITERATIONS]\n");
        return 1;
    }
    std::string bundle = argv[1];
    int iterations = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    libutil::DefaultFilesystem filesystem;
    process::MemoryUser user("501", "bench", "20", "staff", std::string("/tmp"));
    process::MemoryContext processContext("/usr/bin/zendrel", "/", {}, {
        { "DEVELOPER_DIR", ZENDREL_DEVELOPER_DIR },
        { "HOME", "/tmp" },
        { "PATH", "/usr/bin:/bin" },
    });
    ext::optional<pbxbuild::Build::Environment> buildEnvironment = pbxbuild::Build::Environment::Default(&user, &processContext, &filesystem);
    if (!buildEnvironment) {
        return 1;
    }

    Timing load, graphTiming, environments, cached, values;
    size_t targets = 0, edges = 0, created = 0;
    for (int n = 0; n < iterations; ++n) {
        pbxbuild::WorkspaceContext workspaceContext = Measure(&load, [&] {
            pbxproj::PBX::Project::shared_ptr project = pbxproj::PBX::Project::Open(&filesystem, bundle);
            if (project == nullptr) {
                exit(1);
            }
            return pbxbuild::WorkspaceContext::Project(&filesystem, user.userName(), buildEnvironment->baseEnvironment(), project);
        });
        pbxbuild::Build::Context context(workspaceContext, nullptr, nullptr, "build", "Debug", false, {});

        std::vector<pbxproj::PBX::Target::shared_ptr> order = Measure(&graphTiming, [&] {
            pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr> graph =
                pbxbuild::Build::DependencyResolver(*buildEnvironment).resolveLegacyDependencies(context, true, ext::nullopt);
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
                if (context.targetEnvironment(*buildEnvironment, target)) {
                    planned++;
                }
            }
            return planned;
        };
        size_t planned = Measure(&environments, planAll);
        created = context.targetEnvironments()->size();
        if (planned != targets || Measure(&cached, planAll) != targets || context.targetEnvironments()->size() != created) {
            fprintf(stderr, "error: not every target was planned once\n");
            return 1;
        }

        Measure(&values, [&] {
            size_t count = 0;
            for (pbxproj::PBX::Target::shared_ptr const &target : order) {
                count += context.targetEnvironment(*buildEnvironment, target)->environment().computeValues(pbxsetting::Condition::Empty()).size();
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
