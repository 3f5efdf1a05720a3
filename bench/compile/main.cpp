/*
 * Plans what the sources and frameworks phases of every target of one
 * project hand to the tool resolvers: one C-family compile per source and
 * one link per target, against our own developer directory. The target
 * environments and the inputs' file types are made first and not timed:
 * they are the planning core's and the phase layer's work.
 *
 * usage: bench_compile BUNDLE [ITERATIONS]
 *
 * Prints one tab-separated line: targets, sources, invocations planned per
 * iteration, then the fastest and mean milliseconds of processor time of
 * the compiles and links of all targets, and the fastest of the header maps
 * of all targets (timed apart: they list the targets' folders on disk).
 */

#include <pbxbuild/FileTypeResolver.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/HeadermapResolver.h>
#include <pbxbuild/Tool/LinkerResolver.h>

#include <libutil/FSUtil.h>
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/PBX/FileReference.h>

#include <bench/Host.h>
#include <bench/Timing.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using pbxbuild::Tool::Input;

struct Planned {
    pbxproj::PBX::Target::shared_ptr target;
    pbxbuild::Target::Environment environment;
    std::vector<Input> sources;
};

/* Processor time of the process: on a busy machine it shows the work
 * done, not the waits for a processor. */
double Now()
{
    timespec now;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_compile BUNDLE [ITERATIONS]\n");
        return 1;
    }
    std::string bundle = argv[1];
    int iterations = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    bench::Host host;
    if (!host.buildEnvironment) {
        return 1;
    }
    pbxbuild::Build::Environment const &buildEnvironment = *host.buildEnvironment;
    ext::optional<pbxbuild::WorkspaceContext> workspaceContext = host.openProject(bundle);
    if (!workspaceContext) {
        fprintf(stderr, "error: unable to open %s\n", bundle.c_str());
        return 1;
    }
    pbxbuild::Build::Context context = bench::DebugBuild(*workspaceContext);
    auto const &manager = buildEnvironment.specManager();

    std::vector<Planned> targets;
    size_t sources = 0;
    for (pbxproj::PBX::Target::shared_ptr const &target : workspaceContext->project()->targets()) {
        ext::optional<pbxbuild::Target::Environment> environment = context.targetEnvironment(buildEnvironment, target);
        if (!environment) {
            fprintf(stderr, "error: no environment for %s\n", target->name().c_str());
            return 1;
        }
        Planned planned { target, *environment, {} };
        pbxsetting::Environment const &settings = environment->environment();
        for (pbxproj::PBX::BuildPhase::shared_ptr const &phase : target->buildPhases()) {
            if (phase->type() != pbxproj::PBX::BuildPhase::Type::Sources) {
                continue;
            }
            for (pbxproj::PBX::BuildFile::shared_ptr const &file : phase->files()) {
                auto reference = std::static_pointer_cast<pbxproj::PBX::FileReference>(file->fileRef());
                std::string path = settings.expand(reference->resolve());
                planned.sources.push_back(Input(path, pbxbuild::FileTypeResolver::Resolve(&host.filesystem, manager, environment->specDomains(), reference, path)));
            }
        }
        sources += planned.sources.size();
        targets.push_back(std::move(planned));
    }

    bench::Timing compileTimes, headermapTimes;
    size_t invocations = 0;
    for (int n = 0; n < iterations; ++n) {
        std::vector<std::unique_ptr<pbxbuild::Tool::Context>> contexts;
        for (Planned const &planned : targets) {
            contexts.emplace_back(new pbxbuild::Tool::Context(planned.environment.sdk(), planned.environment.toolchains(),
                planned.environment.workingDirectory(), pbxbuild::Tool::SearchPaths({}, {}, {}, {})));
        }

        double start = Now();
        for (size_t t = 0; t < targets.size(); ++t) {
            Planned const &planned = targets[t];
            pbxsetting::Environment const &settings = planned.environment.environment();
            auto clang = pbxbuild::Tool::ClangResolver::Create(manager, planned.environment.specDomains(), settings.resolve("GCC_VERSION"));
            auto headermaps = pbxbuild::Tool::HeadermapResolver::Create(manager, planned.environment.specDomains(), clang->compiler());
            headermaps->resolve(contexts[t].get(), settings, planned.target);
        }
        headermapTimes.samples.push_back(Now() - start);

        start = Now();
        invocations = 0;
        for (size_t t = 0; t < targets.size(); ++t) {
            Planned const &planned = targets[t];
            pbxbuild::Tool::Context *toolContext = contexts[t].get();
            pbxsetting::Environment const &settings = planned.environment.environment();
            std::vector<std::string> const &domains = planned.environment.specDomains();

            auto clang = pbxbuild::Tool::ClangResolver::Create(manager, domains, settings.resolve("GCC_VERSION"));
            std::string outputDirectory = settings.expand(pbxsetting::Value::Parse("$(OBJECT_FILE_DIR_$(variant))/$(arch)"));
            for (Input const &input : planned.sources) {
                clang->resolveSource(toolContext, settings, input, outputDirectory);
            }

            std::vector<Input> objects;
            for (auto const &compile : toolContext->variantArchitectureInvocations[{ settings.resolve("variant"), settings.resolve("arch") }]) {
                for (std::string const &output : compile.outputs) {
                    if (libutil::FSUtil::GetFileExtension(output) == "o") {
                        objects.push_back(Input(output, nullptr));
                    }
                }
            }
            std::string product = settings.resolve("BUILT_PRODUCTS_DIR") + "/" + settings.resolve("EXECUTABLE_PATH");
            bool archive = settings.resolve("MACH_O_TYPE") == "staticlib";
            auto linker = pbxbuild::Tool::LinkerResolver::Create(manager, domains, archive ? "com.apple.pbx.linkers.libtool" : "com.apple.pbx.linkers.ld");
            if (archive) {
                linker->resolve(toolContext, settings, objects, {}, product, {}, "");
            } else {
                linker->resolve(toolContext, settings, objects, {}, product, toolContext->compilationInfo.linkerArguments, toolContext->compilationInfo.linkerDriver);
            }
            invocations += toolContext->invocations.size();
        }
        compileTimes.samples.push_back(Now() - start);
    }

    printf("%zu\t%zu\t%zu\t%.2f\t%.2f\t%.2f\n", targets.size(), sources, invocations,
        compileTimes.fastest(), compileTimes.mean(), headermapTimes.fastest());
    return 0;
}
