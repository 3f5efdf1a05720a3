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

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/DependencyResolver.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/Phase/Environment.h>
#include <pbxbuild/Phase/PhaseInvocations.h>
#include <pbxbuild/WorkspaceContext.h>

#include <libutil/DefaultFilesystem.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>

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
    auto developer = std::chrono::steady_clock::now();

    pbxproj::PBX::Project::shared_ptr project = pbxproj::PBX::Project::Open(&filesystem, bundle);
    if (project == nullptr) {
        return 1;
    }
    pbxbuild::WorkspaceContext workspaceContext = pbxbuild::WorkspaceContext::Project(&filesystem, user.userName(), buildEnvironment->baseEnvironment(), project);
    pbxbuild::Build::Context context(workspaceContext, nullptr, nullptr, "build", "Debug", false, {});
    ext::optional<std::vector<pbxproj::PBX::Target::shared_ptr>> order =
        pbxbuild::Build::DependencyResolver(*buildEnvironment).resolveLegacyDependencies(context, true, ext::nullopt).ordered();
    if (!order) {
        return 1;
    }
    auto loaded = std::chrono::steady_clock::now();

    size_t compiles = 0, invocations = 0, auxiliaryFiles = 0;
    for (pbxproj::PBX::Target::shared_ptr const &target : *order) {
        ext::optional<pbxbuild::Target::Environment> targetEnvironment = context.targetEnvironment(*buildEnvironment, target);
        if (!targetEnvironment) {
            return 1;
        }
        pbxbuild::Phase::Environment phaseEnvironment(*buildEnvironment, context, target, *targetEnvironment);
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
