/*
 * Builds C code on this machine with the host's clang: targets planned
 * against the linux platform of our developer directory, every planned
 * command run with the process launcher, the result run.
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
#include <dependency/MakefileDependencyInfo.h>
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
#include <fstream>
#include <memory>
#include <sstream>

using pbxbuild::Tool::Context;
using pbxbuild::Tool::Input;
using pbxbuild::Tool::Invocation;
using libutil::FSUtil;

namespace {

std::string ReadFile(std::string const &path)
{
    std::ifstream stream(path, std::ios::binary);
    std::stringstream contents;
    contents << stream.rdbuf();
    return contents.str();
}

class LinuxBuild : public ::testing::Test {
protected:
    testsupport::TemporaryDirectory temporary;
    libutil::DefaultFilesystem filesystem;
    process::MemoryUser user { "501", "tester", "20", "staff", std::string("/home/tester") };
    std::unique_ptr<process::MemoryContext> processContext;
    std::unique_ptr<pbxbuild::Build::Environment> buildEnvironment;

    void SetUp() override
    {
        if (testsupport::FindProgram("clang").empty() || testsupport::FindProgram("ar").empty()) {
            GTEST_SKIP() << "clang or ar is not installed";
        }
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
        return pbxbuild::Build::Context(workspace, nullptr, nullptr, "build", "Debug", false, { overrides });
    }

    pbxproj::PBX::Target::shared_ptr target(pbxbuild::Build::Context const &context, std::string const &name)
    {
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
        if (planned == nullptr) {
            return nullptr;
        }
        ext::optional<pbxbuild::Target::Environment> environment = context.targetEnvironment(*buildEnvironment, planned);
        if (!environment) {
            ADD_FAILURE() << "no environment for " << name;
            return nullptr;
        }
        EXPECT_EQ("linux", environment->specDomains().front());
        EXPECT_EQ(std::vector<std::string>({ "x86_64" }), environment->architectures());

        pbxsetting::Environment const &settings = environment->environment();
        std::string const &workingDirectory = environment->workingDirectory();
        auto const &manager = buildEnvironment->specManager();
        auto const &domains = environment->specDomains();

        std::unique_ptr<Context> toolContext(new Context(environment->sdk(), environment->toolchains(), workingDirectory,
            pbxbuild::Tool::SearchPaths::Create(settings, workingDirectory)));

        auto clang = pbxbuild::Tool::ClangResolver::Create(manager, domains, settings.resolve("GCC_VERSION"));
        auto headermaps = pbxbuild::Tool::HeadermapResolver::Create(manager, domains, clang->compiler());
        headermaps->resolve(toolContext.get(), settings, planned);

        std::string outputDirectory = settings.expand(pbxsetting::Value::Parse("$(OBJECT_FILE_DIR_$(variant))/$(arch)"));
        for (auto const &phase : planned->buildPhases()) {
            if (phase->type() != pbxproj::PBX::BuildPhase::Type::Sources) {
                continue;
            }
            for (auto const &file : phase->files()) {
                std::string path = settings.expand(file->fileRef()->resolve());
                auto reference = std::static_pointer_cast<pbxproj::PBX::FileReference>(file->fileRef());
                auto fileType = pbxbuild::FileTypeResolver::Resolve(&filesystem, manager, domains, reference, path);
                ext::optional<std::vector<std::string>> flags;
                if (!file->compilerFlags().empty()) {
                    flags = file->compilerFlags();
                }
                Input input(path, fileType, nullptr, ext::nullopt, ext::nullopt, ext::nullopt, ext::nullopt, flags);
                clang->resolveSource(toolContext.get(), settings, input, outputDirectory);
            }
        }

        std::vector<Input> objects;
        for (Invocation const &compile : toolContext->variantArchitectureInvocations[{ settings.resolve("variant"), settings.resolve("arch") }]) {
            for (std::string const &output : compile.outputs) {
                if (FSUtil::GetFileExtension(output) == "o") {
                    objects.push_back(Input(output, nullptr));
                }
            }
        }
        std::string product = settings.resolve("BUILT_PRODUCTS_DIR") + "/" + settings.resolve("EXECUTABLE_PATH");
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

    /* Writes the auxiliary files, then runs every invocation in order,
     * making the folders of its outputs first. */
    void run(Context const &toolContext)
    {
        for (auto const &file : toolContext.auxiliaryFiles) {
            ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(file.path), true)) << file.path;
            std::vector<uint8_t> contents;
            for (auto const &chunk : file.chunks) {
                ASSERT_TRUE(chunk.data);
                contents.insert(contents.end(), chunk.data->begin(), chunk.data->end());
            }
            ASSERT_TRUE(filesystem.write(contents, file.path)) << file.path;
        }

        process::DefaultLauncher launcher;
        for (Invocation const &invocation : toolContext.invocations) {
            for (std::string const &output : invocation.outputs) {
                ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(output), true));
            }
            ASSERT_TRUE(invocation.executable && invocation.executable->path);
            std::string executable = *invocation.executable->path;
            if (!FSUtil::IsAbsolutePath(executable)) {
                executable = testsupport::FindProgram(executable);
            }
            std::unordered_map<std::string, std::string> variables = invocation.environment;
            process::MemoryContext context(executable, invocation.workingDirectory, invocation.arguments, variables);
            ext::optional<int> status = launcher.launch(&filesystem, &context);
            std::string command = executable;
            for (std::string const &argument : invocation.arguments) {
                command += " " + argument;
            }
            ASSERT_TRUE(status && *status == 0) << command;
        }
    }
};

std::string FindArgument(std::vector<std::string> const &arguments, std::string const &prefix)
{
    for (std::string const &argument : arguments) {
        if (argument.compare(0, prefix.size(), prefix) == 0) {
            return argument;
        }
    }
    return std::string();
}

}

TEST_F(LinuxBuild, SampleGreeterAndGreetKit)
{
    std::string root = testsupport::FixturesDir() + "/projects/Sample";
    auto context = open(root + "/Sample.xcodeproj");
    ASSERT_TRUE(context);

    std::unique_ptr<Context> greetKit = plan(*context, "GreetKit");
    ASSERT_NE(nullptr, greetKit);
    ASSERT_EQ(2u, greetKit->invocations.size());
    Invocation const &kitCompile = greetKit->invocations[0];
    /* The build file's own flags reach the compile; nothing Darwin-only does. */
    EXPECT_NE(kitCompile.arguments.end(), std::find(kitCompile.arguments.begin(), kitCompile.arguments.end(), "-DGREETKIT=1"));
    for (char const *darwin : { "-arch", "-isysroot", "-mmacosx-version-min" }) {
        EXPECT_EQ("", FindArgument(kitCompile.arguments, darwin)) << darwin;
    }
    Invocation const &archive = greetKit->invocations[1];
    ASSERT_TRUE(archive.executable);
    EXPECT_EQ("ar", *archive.executable->path);
    run(*greetKit);
    EXPECT_EQ(temporary.path() + "/build/Debug-linux/libGreetKit.a", archive.outputs.at(0));
    EXPECT_TRUE(filesystem.isReadable(archive.outputs.at(0)));

    std::unique_ptr<Context> greeter = plan(*context, "Greeter");
    ASSERT_NE(nullptr, greeter);
    ASSERT_EQ(3u, greeter->invocations.size());
    run(*greeter);

    /* Each compile's depfile reads back with its source and header. */
    for (size_t n = 0; n < 2; ++n) {
        Invocation const &compile = greeter->invocations[n];
        ASSERT_EQ(1u, compile.dependencyInfo.size());
        EXPECT_EQ(dependency::DependencyInfoFormat::Makefile, compile.dependencyInfo[0].format);
        auto depfile = dependency::MakefileDependencyInfo::Deserialize(ReadFile(compile.dependencyInfo[0].path));
        ASSERT_TRUE(depfile) << compile.dependencyInfo[0].path;
        ASSERT_EQ(1u, depfile->dependencyInfo().size());
        std::vector<std::string> inputs;
        for (std::string const &input : depfile->dependencyInfo()[0].inputs()) {
            inputs.push_back(FSUtil::NormalizePath(FSUtil::ResolveRelativePath(input, compile.workingDirectory)));
        }
        EXPECT_NE(inputs.end(), std::find(inputs.begin(), inputs.end(), compile.inputs.at(0)));
        EXPECT_NE(inputs.end(), std::find(inputs.begin(), inputs.end(), root + "/Greeter/greet.h"));
    }

    std::string program = temporary.path() + "/build/Debug-linux/Greeter";
    EXPECT_EQ(program, greeter->invocations[2].outputs.at(0));
    testsupport::ProgramResult result = testsupport::RunProgram(program, {});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("Hello, world!\n", result.out);
    result = testsupport::RunProgram(program, { "Linux" });
    EXPECT_EQ("Hello, Linux!\n", result.out);
}

namespace {

/* A project of one target compiling `sources` (relative to the project's
 * folder) with `settings` in its Debug configuration. */
std::string OneTargetProject(std::string const &name, std::string const &productType, std::vector<std::string> const &sources, std::string const &settings)
{
    std::string objects;
    std::string files;
    std::string children;
    for (size_t n = 0; n < sources.size(); ++n) {
        std::string number = std::to_string(n);
        objects += "R" + number + " = {isa = PBXFileReference; lastKnownFileType = sourcecode.c.c; path = " + sources[n] + "; sourceTree = \"<group>\"; };\n";
        objects += "B" + number + " = {isa = PBXBuildFile; fileRef = R" + number + "; };\n";
        files += "B" + number + ", ";
        children += "R" + number + ", ";
    }
    return "// !$*UTF8*$!\n{ archiveVersion = 1; classes = {}; objectVersion = 46; objects = {\n" + objects +
        "S = {isa = PBXSourcesBuildPhase; files = (" + files + "); };\n"
        "TD = {isa = XCBuildConfiguration; name = Debug; buildSettings = {" + settings + "}; };\n"
        "TL = {isa = XCConfigurationList; buildConfigurations = (TD, ); };\n"
        "PD = {isa = XCBuildConfiguration; name = Debug; buildSettings = {}; };\n"
        "PL = {isa = XCConfigurationList; buildConfigurations = (PD, ); };\n"
        "T = {isa = PBXNativeTarget; name = " + name + "; productName = " + name + "; productType = \"" + productType + "\"; "
        "buildPhases = (S, ); buildConfigurationList = TL; dependencies = (); buildRules = (); };\n"
        "MAIN = {isa = PBXGroup; children = (" + children + "); sourceTree = \"<group>\"; };\n"
        "ROOT = {isa = PBXProject; buildConfigurationList = PL; mainGroup = MAIN; projectDirPath = \"\"; projectRoot = \"\"; targets = (T, ); };\n"
        "}; rootObject = ROOT; }\n";
}

bool Contains(std::vector<std::string> const &arguments, std::string const &argument)
{
    return std::find(arguments.begin(), arguments.end(), argument) != arguments.end();
}

}

TEST_F(LinuxBuild, OldMacSettingsMathsLibraryAndDynamicLibraries)
{
    std::string source = temporary.path() + "/src";
    auto write = [&](std::string const &path, std::string const &contents) {
        ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(path), true));
        ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(contents.begin(), contents.end()), path));
    };
    write(source + "/power.c",
        "#include <math.h>\n#include <stdio.h>\n#include <stdlib.h>\n"
        "int main(int argc, char **argv) { printf(\"%.0f\\n\", pow(2.0, atof(argc > 1 ? argv[1] : \"10\"))); return 0; }\n");
    write(source + "/shape.c", "#include <math.h>\ndouble area(double r) { return M_PI * pow(r, 2.0); }\n");
    std::string oldMac = "ARCHS = \"$(ARCHS_STANDARD_32_64_BIT)\"; GCC_MODEL_TUNING = G5; GCC_OPTIMIZATION_LEVEL = 2; ";
    write(source + "/Power.xcodeproj/project.pbxproj", OneTargetProject("Power", "com.apple.product-type.tool", { "power.c" }, oldMac));
    write(source + "/Shape.xcodeproj/project.pbxproj", OneTargetProject("Shape", "com.apple.product-type.library.dynamic", { "shape.c" }, oldMac));

    /* A tool of an old project: one architecture, no tuning for a G5, and
     * the maths library linked without asking. */
    auto power = open(source + "/Power.xcodeproj");
    ASSERT_TRUE(power);
    std::unique_ptr<Context> tool = plan(*power, "Power");
    ASSERT_NE(nullptr, tool);
    ASSERT_EQ(2u, tool->invocations.size());
    for (Invocation const &invocation : tool->invocations) {
        EXPECT_EQ("", FindArgument(invocation.arguments, "-mtune"));
        EXPECT_FALSE(Contains(invocation.arguments, "-fPIC"));
        EXPECT_FALSE(Contains(invocation.arguments, "-shared"));
    }
    EXPECT_TRUE(Contains(tool->invocations[0].arguments, "-O2"));
    EXPECT_TRUE(Contains(tool->invocations[1].arguments, "-lm"));
    run(*tool);
    testsupport::ProgramResult result = testsupport::RunProgram(tool->invocations[1].outputs.at(0), { "12" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("4096\n", result.out);

    /* A dynamic library: position-independent code, linked shared. */
    auto shape = open(source + "/Shape.xcodeproj");
    ASSERT_TRUE(shape);
    std::unique_ptr<Context> library = plan(*shape, "Shape");
    ASSERT_NE(nullptr, library);
    ASSERT_EQ(2u, library->invocations.size());
    EXPECT_TRUE(Contains(library->invocations[0].arguments, "-fPIC"));
    EXPECT_TRUE(Contains(library->invocations[1].arguments, "-shared"));
    run(*library);
    std::string product = ReadFile(library->invocations[1].outputs.at(0));
    ASSERT_GT(product.size(), 18u);
    EXPECT_EQ(std::string("\x7f" "ELF"), product.substr(0, 4));
    EXPECT_EQ(3, product[16]) << "not a shared object";
}
