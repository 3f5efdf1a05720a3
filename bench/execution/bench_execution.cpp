/*
 * Times what the executors add to planning, on one project bundle with our
 * own developer directory: the simple executor's ordering of each target's
 * commands, and the Ninja executor's generation of every Ninja file (its
 * "-generate" path, in process, writing real files).
 *
 * usage: bench_execution BUNDLE OUTPUT_FOLDER [ITERATIONS]
 *
 * Every target is planned once (environments and phases; that is
 * planning's cost, not the executors'). Prints one tab-separated line:
 * bundle, targets, invocations, the milliseconds of that planning, then the
 * fastest and mean milliseconds of ordering every target's invocations and
 * of writing every Ninja file (target files, chunk files, hash file and
 * top-level file) from the plans.
 */

#include <xcexecution/NinjaExecutor.h>
#include <xcexecution/Parameters.h>
#include <xcexecution/SimpleExecutor.h>
#include <xcexecution/TargetPlan.h>
#include <xcformatter/NullFormatter.h>
#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/DependencyResolver.h>
#include <pbxbuild/Build/Environment.h>

#include <libutil/DefaultFilesystem.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

#include <algorithm>
#include <chrono>
#include <climits>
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
    if (argc < 3) {
        fprintf(stderr, "usage: bench_execution BUNDLE OUTPUT_FOLDER [ITERATIONS]\n");
        return 1;
    }
    std::string bundle = argv[1];
    std::string output = argv[2];
    int iterations = argc > 3 ? std::max(1, atoi(argv[3])) : 5;

    char self[PATH_MAX];
    if (realpath(argv[0], self) == nullptr) {
        return 1;
    }

    libutil::DefaultFilesystem filesystem;
    process::MemoryUser user("501", "bench", "20", "staff", output);
    process::MemoryContext processContext(self, output, {}, {
        { "DEVELOPER_DIR", ZENDREL_DEVELOPER_DIR },
        { "HOME", output },
        { "PATH", "/usr/bin:/bin" },
    });
    ext::optional<pbxbuild::Build::Environment> buildEnvironment = pbxbuild::Build::Environment::Default(&user, &processContext, &filesystem);
    if (!buildEnvironment) {
        return 1;
    }

    /* Our developer directory's Linux platform has the programs every
     * target's commands name. */
    xcexecution::Parameters parameters(ext::nullopt, bundle, ext::nullopt, ext::nullopt, true, { "build" }, std::string("Release"),
                                       { pbxsetting::Level({ pbxsetting::Setting::Create("SDKROOT", "linux") }) });
    ext::optional<pbxbuild::WorkspaceContext> workspaceContext = parameters.loadWorkspace(&filesystem, user.userName(), *buildEnvironment, output);
    if (!workspaceContext) {
        return 1;
    }

    ext::optional<pbxbuild::Build::Context> buildContext = parameters.createBuildContext(*workspaceContext);
    if (!buildContext) {
        return 1;
    }
    ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> graph = parameters.resolveDependencies(*buildEnvironment, *buildContext);
    if (!graph) {
        return 1;
    }
    std::vector<pbxproj::PBX::Target::shared_ptr> order = graph->ordered().value_or(std::vector<pbxproj::PBX::Target::shared_ptr>());

    /* Planning is timed once: it is not the executors' own cost. */
    Timing planning;
    std::vector<xcexecution::PlannedTarget> planned = Measure(&planning, [&] {
        std::vector<xcexecution::PlannedTarget> result;
        for (pbxproj::PBX::Target::shared_ptr const &target : order) {
            ext::optional<pbxbuild::Target::Environment> environment = buildContext->targetEnvironment(*buildEnvironment, target);
            if (environment) {
                result.push_back({ target, *environment, xcexecution::PlanTarget(*buildEnvironment, *buildContext, target, *environment) });
            }
        }
        return result;
    });
    size_t targets = planned.size();

    xcexecution::NinjaExecutor executor(xcformatter::NullFormatter::Create(), false, true);
    std::string intermediates = output + "/objroot";
    Timing ordering, generation;
    size_t invocations = 0;
    for (int n = 0; n < iterations; ++n) {
        invocations = Measure(&ordering, [&] {
            size_t count = 0;
            for (xcexecution::PlannedTarget const &entry : planned) {
                count += xcexecution::SimpleExecutor::OrderInvocations(entry.plan.invocations).value_or(std::vector<pbxbuild::Tool::Invocation const *>()).size();
            }
            return count;
        });

        bool written = Measure(&generation, [&] {
            return executor.writeNinjaFiles(&processContext, &filesystem, parameters, *buildContext, *graph, planned,
                                            std::string("/usr/bin/prereqconv"), intermediates + "/build.ninja", intermediates + "/.ninja-configuration", intermediates);
        });
        if (!written) {
            return 1;
        }
    }

    printf("%s\t%zu\t%zu\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\n",
        bundle.c_str(), targets, invocations,
        planning.fastest(),
        ordering.fastest(), ordering.mean(),
        generation.fastest(), generation.mean());
    return 0;
}
