/*
 * A googletest fixture that takes a project from its file on disk to finished products. SetUp
 * makes the build environment, open turns a project into a build context, plan fills a tool
 * context with the invocations of one target, and run carries them out, so a test calls them in
 * that order. Products and objects go under one temporary folder. open and plan record a failure
 * and return nothing when they cannot go on, so a test checks their results before passing them
 * along.
 */
#ifndef pbxbuild_Tool_tests_LinuxBuild_h
#define pbxbuild_Tool_tests_LinuxBuild_h

/*
 * Builds C code on this machine with the host's clang: targets planned
 * against the linux platform of our developer directory, every planned
 * command run with the process launcher.
 */

#include <pbxbuild/Build/Context.h>
#include <pbxbuild/Build/Environment.h>
#include <pbxbuild/FileTypeResolver.h>
#include <pbxbuild/Target/Environment.h>
#include <pbxbuild/Tool/ClangResolver.h>
#include <pbxbuild/Tool/HeadermapResolver.h>
#include <pbxbuild/Tool/LinkerResolver.h>
#include <pbxbuild/Tool/SearchPaths.h>
#include <pbxbuild/WorkspaceContext.h>
#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <pbxproj/PBX/BuildPhase.h>
#include <pbxproj/PBX/Project.h>
#include <process/DefaultLauncher.h>
#include <process/MemoryContext.h>
#include <process/MemoryUser.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace linuxbuild {

using pbxbuild::Tool::Context;
using pbxbuild::Tool::Input;
using pbxbuild::Tool::Invocation;
using libutil::FSUtil;

/// The whole contents of the file at `path`; empty when it cannot be read.
std::string ReadFile(std::string const &path);

/// The first of `arguments` that begins with `prefix`; empty when none does.
std::string FindArgument(std::vector<std::string> const &arguments, std::string const &prefix);

// Compares whole arguments: "-l" is not found in { "-lone" }, though FindArgument would return
// "-lone" for it.
bool Contains(std::vector<std::string> const &arguments, std::string const &argument);

/// A project of one target compiling `sources` (relative to the project's
/// folder) with `settings` in its Debug configuration; `headers` are files
/// of the project in no build phase.
std::string OneTargetProject(std::string const &name, std::string const &productType, std::vector<std::string> const &sources, std::string const &settings,
    std::vector<std::string> const &headers = {});

class LinuxBuild : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the folder outlasts the contexts set up with its path.
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem filesystem;
    process::MemoryUser user { "501", "tester", "20", "staff", std::string("/home/tester") };
    std::unique_ptr<process::MemoryContext> processContext;
    // Pointers, because both can only be made in SetUp, the environment from the process context.
    // They stay null when the test is skipped.
    std::unique_ptr<pbxbuild::Build::Environment> buildEnvironment;

    void SetUp() override
    {
        // Skipping in SetUp keeps the test body from running, so a machine without these tools
        // reports a skip, not a failure.
        if (testsupport::FindProgram("clang").empty() || testsupport::FindProgram("ar").empty()) {
            GTEST_SKIP() << "clang or ar is not installed";
        }
        // The variables are spelled out here instead of taken from the shell, so DEVELOPER_DIR
        // names the fixtures' developer folder whatever the caller has set.
        processContext.reset(new process::MemoryContext("/usr/bin/zendrel", temporary.path(), {}, {
            { "DEVELOPER_DIR", testsupport::FixturesDir() + "/developer" },
            { "HOME", "/home/tester" },
            { "PATH", "/usr/local/bin:/usr/bin:/bin" },
            { "USER", "tester" },
        }));
        auto environment = pbxbuild::Build::Environment::Default(&user, processContext.get(), &filesystem);
        ASSERT_TRUE(environment);
        buildEnvironment.reset(new pbxbuild::Build::Environment(*environment));
    }

    /* The build context of the project, building for Linux into the
     * temporary folder. */
    ext::optional<pbxbuild::Build::Context> open(std::string const &bundle)
    {
        // The ASSERT macros return without a value and so cannot be used in a function that
        // returns one; the failure is recorded by hand and an empty optional tells the caller to
        // stop.
        pbxproj::PBX::Project::shared_ptr project = pbxproj::PBX::Project::Open(&filesystem, bundle);
        if (project == nullptr) {
            ADD_FAILURE() << bundle;
            return ext::nullopt;
        }
        auto workspace = pbxbuild::WorkspaceContext::Project(&filesystem, user.userName(), buildEnvironment->baseEnvironment(), project);
        pbxsetting::Level overrides({
            pbxsetting::Setting::Create("SDKROOT", std::string("linux")),
            pbxsetting::Setting::Create("SYMROOT", temporary.path() + "/build"),
            pbxsetting::Setting::Create("OBJROOT", temporary.path() + "/obj"),
        });
        // "Debug" is the configuration name that OneTargetProject gives to both the target and the
        // project.
        return pbxbuild::Build::Context(workspace, nullptr, nullptr, "build", "Debug", false, { overrides });
    }

    pbxproj::PBX::Target::shared_ptr target(pbxbuild::Build::Context const &context, std::string const &name)
    {
        // Looks through every project of the workspace and takes the first target of that name, so
        // names should be unique across them.
        for (auto const &entry : context.workspaceContext().projects()) {
            for (auto const &candidate : entry.second->targets()) {
                if (candidate->name() == name) {
                    return candidate;
                }
            }
        }
        ADD_FAILURE() << name;
        return nullptr;
    }

    /* Plans the header maps, every source of the Sources phases and the
     * link of one target, the way the phase layer does for one variant and
     * architecture. */
    std::unique_ptr<Context> plan(pbxbuild::Build::Context &context, std::string const &name)
    {
        pbxproj::PBX::Target::shared_ptr planned = target(context, name);
        // target has already recorded the failure.
        if (planned == nullptr) {
            return nullptr;
        }
        ext::optional<pbxbuild::Target::Environment> environment = context.targetEnvironment(*buildEnvironment, planned);
        if (!environment) {
            ADD_FAILURE() << "no environment for " << name;
            return nullptr;
        }
        // These two are EXPECT, so planning goes on after a mismatch. The single architecture
        // matters below, where objects are collected for one variant and architecture only.
        EXPECT_EQ("linux", environment->specDomains().front());
        EXPECT_EQ(std::vector<std::string>({ "x86_64" }), environment->architectures());

        pbxsetting::Environment const &settings = environment->environment();
        std::string const &workingDirectory = environment->workingDirectory();
        auto const &manager = buildEnvironment->specManager();
        auto const &domains = environment->specDomains();

        // Shared by all the resolvers below: each is handed this same context, and the link step
        // reads back what the compile step put there.
        std::unique_ptr<Context> toolContext(new Context(environment->sdk(), environment->toolchains(), workingDirectory,
            pbxbuild::Tool::SearchPaths::Create(settings, workingDirectory)));

        auto clang = pbxbuild::Tool::ClangResolver::Create(manager, domains, settings.resolve("GCC_VERSION"));
        auto headermaps = pbxbuild::Tool::HeadermapResolver::Create(manager, domains, clang->compiler());
        // Done ahead of the sources, so that the header maps are in the context by the time the
        // compiles are planned.
        headermaps->resolve(toolContext.get(), settings, planned);

        // The inner reference is expanded first and completes the setting's name: with variant
        // "normal" and arch "x86_64" this is the value of OBJECT_FILE_DIR_normal followed by
        // "/x86_64".
        std::string outputDirectory = settings.expand(pbxsetting::Value::Parse("$(OBJECT_FILE_DIR_$(variant))/$(arch)"));
        for (auto const &phase : planned->buildPhases()) {
            if (phase->type() != pbxproj::PBX::BuildPhase::Type::Sources) {
                continue;
            }
            for (auto const &file : phase->files()) {
                std::string path = settings.expand(file->fileRef()->resolve());
                // The cast is unchecked, so each entry of a Sources phase must be a plain file
                // reference, as in the projects OneTargetProject writes.
                auto reference = std::static_pointer_cast<pbxproj::PBX::FileReference>(file->fileRef());
                auto fileType = pbxbuild::FileTypeResolver::Resolve(&filesystem, manager, domains, reference, path);
                // Stays unset, rather than an empty list, for a file without flags of its own.
                ext::optional<std::vector<std::string>> flags;
                if (!file->compilerFlags().empty()) {
                    flags = file->compilerFlags();
                }
                Input input(path, fileType, nullptr, ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt, flags);
                clang->resolveSource(toolContext.get(), settings, input, outputDirectory);
            }
        }

        std::vector<Input> objects;
        // Must follow the source loop, which adds these invocations. Other outputs of a compile
        // are passed over; only the ".o" files go to the link, in the order of the compiles.
        for (Invocation const &compile : toolContext->variantArchitectureInvocations[{ settings.resolve("variant"), settings.resolve("arch") }]) {
            for (std::string const &output : compile.outputs) {
                if (FSUtil::GetFileExtension(output) == "o") {
                    objects.push_back(Input(output, nullptr));
                }
            }
        }
        std::string product = settings.resolve("BUILT_PRODUCTS_DIR") + "/" + settings.resolve("EXECUTABLE_PATH");
        // A static library is only archived, so it gets no linker arguments and no driver. Any
        // other type is linked with those found in the context once its sources are resolved.
        if (settings.resolve("MACH_O_TYPE") == "staticlib") {
            auto librarian = pbxbuild::Tool::LinkerResolver::Create(manager, domains, "com.apple.pbx.linkers.libtool");
            librarian->resolve(toolContext.get(), settings, objects, {}, product, {}, "");
        } else {
            auto linker = pbxbuild::Tool::LinkerResolver::Create(manager, domains, "com.apple.pbx.linkers.ld");
            linker->resolve(toolContext.get(), settings, objects, {}, product,
                toolContext->compilationInfo.linkerArguments, toolContext->compilationInfo.linkerDriver);
        }
        return toolContext;
    }

    /* Writes the auxiliary files, then runs every invocation, one that
     * waits for another's output after it and otherwise in planning order,
     * making the folders of its outputs first. */
    void run(Context const &toolContext)
    {
        // Written before any command starts, since commands may read them. A failed ASSERT in here
        // leaves run but not the test that called it.
        for (auto const &file : toolContext.auxiliaryFiles) {
            ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(file.path), true)) << file.path;
            std::vector<uint8_t> contents;
            for (auto const &chunk : file.chunks) {
                // Only chunks that carry their bytes can be written; they are joined in order.
                ASSERT_TRUE(chunk.data);
                contents.insert(contents.end(), chunk.data->begin(), chunk.data->end());
            }
            ASSERT_TRUE(filesystem.write(contents, file.path)) << file.path;
        }

        std::vector<Invocation> pending = toolContext.invocations;
        std::vector<Invocation> ordered;
        while (!pending.empty()) {
            // Picks the first invocation none of whose input dependencies is an output still
            // pending. With a link that needs a.o listed before the compile that makes it, the
            // link is passed over, the compile taken, and the link found ready on the next round.
            auto ready = std::find_if(pending.begin(), pending.end(), [&](Invocation const &candidate) {
                return std::none_of(pending.begin(), pending.end(), [&](Invocation const &other) {
                    return std::any_of(other.outputs.begin(), other.outputs.end(), [&](std::string const &output) {
                        return std::find(candidate.inputDependencies.begin(), candidate.inputDependencies.end(), output) != candidate.inputDependencies.end();
                    });
                });
            });
            // Nothing ready while some are pending means a cycle, or an invocation that depends on
            // its own output. The check has to come before the iterator is dereferenced.
            ASSERT_NE(pending.end(), ready) << "invocations wait for each other";
            ordered.push_back(*ready);
            pending.erase(ready);
        }

        process::DefaultLauncher launcher;
        for (Invocation const &invocation : ordered) {
            for (std::string const &output : invocation.outputs) {
                ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(output), true));
            }
            ASSERT_TRUE(invocation.executable && invocation.executable->path);
            std::string executable = *invocation.executable->path;
            // A bare tool name such as "clang" is looked up on this machine to get a path for the
            // launcher.
            if (!FSUtil::IsAbsolutePath(executable)) {
                executable = testsupport::FindProgram(executable);
            }
            std::unordered_map<std::string, std::string> variables = invocation.environment;
            process::MemoryContext context(executable, invocation.workingDirectory, invocation.arguments, variables);
            ext::optional<int> status = launcher.launch(&filesystem, &context);
            // Serves the failure message only; arguments are joined by spaces without quoting.
            std::string command = executable;
            for (std::string const &argument : invocation.arguments) {
                command += " " + argument;
            }
            // A launch without a status and a nonzero exit both end the run, so later commands
            // never start on outputs that were not made.
            ASSERT_TRUE(status && *status == 0) << command;
        }
    }
};

}

#endif
