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
 * fastest and mean milliseconds of ordering every target's invocations, of
 * writing every Ninja file (target files, chunk files, hash file and
 * top-level file) from the plans, and of the check a build makes of them
 * before Ninja runs (each file's size, and the digest of all but the Ninja
 * files); last, the milliseconds of reading and digesting the Ninja files
 * too, the check not made.
 */

#include <xcexecution/NinjaExecutor.h>
#include <xcexecution/Parameters.h>
#include <xcexecution/SimpleExecutor.h>
#include <xcexecution/TargetPlan.h>
#include "NinjaNames.h"
#include "NinjaWrittenFiles.h"
#include <xcformatter/NullFormatter.h>
#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/DependencyResolver.h>

#include <bench/Host.h>
#include <bench/Timing.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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

    bench::Host host(self, output, output);
    if (!host.buildEnvironment) {
        return 1;
    }
    pbxbuild::Build::Environment const &buildEnvironment = *host.buildEnvironment;

    /* Our developer directory's Linux platform has the programs every
     * target's commands name. */
    xcexecution::Parameters parameters(ext::nullopt, bundle, ext::nullopt, ext::nullopt, true, { "build" }, std::string("Release"),
                                       { pbxsetting::Level({ pbxsetting::Setting::Create("SDKROOT", "linux") }) });
    ext::optional<pbxbuild::WorkspaceContext> workspaceContext = parameters.loadWorkspace(&host.filesystem, host.user.userName(), buildEnvironment, output);
    if (!workspaceContext) {
        return 1;
    }

    ext::optional<pbxbuild::Build::Context> buildContext = parameters.createBuildContext(*workspaceContext);
    if (!buildContext) {
        return 1;
    }
    ext::optional<pbxbuild::DirectedGraph<pbxproj::PBX::Target::shared_ptr>> graph = parameters.resolveDependencies(buildEnvironment, *buildContext);
    if (!graph) {
        return 1;
    }
    std::vector<pbxproj::PBX::Target::shared_ptr> order = graph->ordered().value_or(std::vector<pbxproj::PBX::Target::shared_ptr>());

    /* Planning is timed once: it is not the executors' own cost. */
    bench::Timing planning;
    std::vector<xcexecution::PlannedTarget> planned = bench::Measure(&planning, [&] {
        std::vector<xcexecution::PlannedTarget> result;
        for (pbxproj::PBX::Target::shared_ptr const &target : order) {
            ext::optional<pbxbuild::Target::Environment> environment = buildContext->targetEnvironment(buildEnvironment, target);
            if (environment) {
                result.push_back({ target, *environment, xcexecution::PlanTarget(buildEnvironment, *buildContext, target, *environment) });
            }
        }
        return result;
    });
    size_t targets = planned.size();

    xcexecution::NinjaExecutor executor(xcformatter::NullFormatter::Create(), false, true);
    std::string intermediates = output + "/objroot";
    bench::Timing ordering, generation;
    size_t invocations = 0;
    for (int n = 0; n < iterations; ++n) {
        invocations = bench::Measure(&ordering, [&] {
            size_t count = 0;
            for (xcexecution::PlannedTarget const &entry : planned) {
                count += xcexecution::SimpleExecutor::OrderInvocations(entry.plan.invocations).value_or(std::vector<pbxbuild::Tool::Invocation const *>()).size();
            }
            return count;
        });

        bool written = bench::Measure(&generation, [&] {
            return executor.writeNinjaFiles(&host.processContext, &host.filesystem, parameters, *buildContext, *graph, planned,
                                            std::string("/usr/bin/prereqconv"), intermediates + "/build.ninja", intermediates + "/.ninja-configuration", intermediates);
        });
        if (!written) {
            return 1;
        }
    }

    bench::Timing check, digest;
    for (int n = 0; n < iterations; ++n) {
        if (!bench::Measure(&check, [&] { return xcexecution::NinjaWrittenFilesIntact(&host.filesystem, intermediates + "/" + xcexecution::NinjaWrittenRecordName()); })) {
            return 1;
        }
        bench::Measure(&digest, [&] {
            size_t read = 0;
            host.filesystem.readDirectory(output, true, [&](std::string const &name) {
                std::vector<uint8_t> contents;
                if (name.size() > 6 && name.compare(name.size() - 6, 6, ".ninja") == 0 && host.filesystem.read(&contents, output + "/" + name)) {
                    read += xcexecution::NinjaHash(std::string(contents.begin(), contents.end())).size();
                }
            });
            return read;
        });
    }

    printf("%s\t%zu\t%zu\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\t%.2f\n",
        bundle.c_str(), targets, invocations,
        planning.fastest(),
        ordering.fastest(), ordering.mean(),
        generation.fastest(), generation.mean(),
        check.fastest(), check.mean(), digest.fastest());
    return 0;
}
