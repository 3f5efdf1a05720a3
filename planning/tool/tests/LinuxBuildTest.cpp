/*
 * Drives Linux builds of small Xcode projects from the project file to the finished product. Each
 * test opens a project, plans a target into a Context of invocations, checks the planned command
 * lines, runs them and then looks at the files and program output they leave. Invocations are
 * addressed by position, so a test asserts their number before it indexes them. The first test
 * reads a project from the fixtures folder; the other two write their own under the temporary
 * folder, where the products go as well.
 */
#include "LinuxBuild.h"

#include <pbxbuild/Tool/ToolResolver.h>
#include <dependency/MakefileDependencyInfo.h>

using linuxbuild::LinuxBuild;
using linuxbuild::Context;
using linuxbuild::Input;
using linuxbuild::Invocation;
using linuxbuild::FindArgument;
using linuxbuild::Contains;
using linuxbuild::OneTargetProject;
using linuxbuild::ReadFile;
using libutil::FSUtil;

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
    // An empty result from FindArgument counts as the flag being absent.
    for (char const *darwin : { "-arch", "-isysroot", "-mmacosx-version-min" }) {
        EXPECT_EQ("", FindArgument(kitCompile.arguments, darwin)) << darwin;
    }
    Invocation const &archive = greetKit->invocations[1];
    ASSERT_TRUE(archive.executable);
    EXPECT_EQ(testsupport::FixturesDir() + "/developer/Platforms/Linux.platform/Developer/usr/bin/archive-objects", *archive.executable->path);
    /* The archive step reports what it took in where the build reads it. */
    ASSERT_EQ(1u, archive.dependencyInfo.size());
    // The path in the option has to equal the one the invocation declares; otherwise the build
    // would read a file that the step did not write.
    EXPECT_EQ("--dependency-file=" + archive.dependencyInfo[0].path, archive.arguments.at(0));
    EXPECT_EQ("ar", archive.arguments.at(1));
    /* A stale member of an old archive does not survive. */
    ASSERT_TRUE(filesystem.createDirectory(temporary.path() + "/build/Debug-linux", true));
    // Seeds the output path with an archive holding greet.h, which this build never puts in. Plain
    // "ar" adds to an existing archive and keeps its other members, so greet.h would still be
    // listed below if the step did not start afresh.
    ASSERT_TRUE(testsupport::RunProgram(testsupport::FindProgram("ar"), { "crs", archive.outputs.at(0), root + "/Greeter/greet.h" }).status == 0);
    run(*greetKit);
    // "ar t" prints one member per line, so comparing the whole output proves that greet.o is the
    // single member.
    testsupport::ProgramResult members = testsupport::RunProgram(testsupport::FindProgram("ar"), { "t", archive.outputs.at(0) });
    EXPECT_EQ("greet.o\n", members.out);
    EXPECT_EQ(temporary.path() + "/build/Debug-linux/libGreetKit.a", archive.outputs.at(0));
    EXPECT_TRUE(filesystem.isReadable(archive.outputs.at(0)));

    std::unique_ptr<Context> greeter = plan(*context, "Greeter");
    ASSERT_NE(nullptr, greeter);
    // Two compiles at 0 and 1, then the link at 2; the loop and the checks of the program below
    // rely on this order.
    ASSERT_EQ(3u, greeter->invocations.size());
    run(*greeter);

    /* Each compile's depfile reads back with its source and header. */
    for (size_t n = 0; n < 2; ++n) {
        Invocation const &compile = greeter->invocations[n];
        ASSERT_EQ(1u, compile.dependencyInfo.size());
        EXPECT_EQ(dependency::DependencyInfoFormat::Makefile, compile.dependencyInfo[0].format);
        // The depfile is there to read only because the compiles have already run.
        auto depfile = dependency::MakefileDependencyInfo::Deserialize(ReadFile(compile.dependencyInfo[0].path));
        ASSERT_TRUE(depfile) << compile.dependencyInfo[0].path;
        ASSERT_EQ(1u, depfile->dependencyInfo().size());
        std::vector<std::string> inputs;
        for (std::string const &input : depfile->dependencyInfo()[0].inputs()) {
            // A compiler may write paths relative to the folder it ran in. With the working
            // directory /w, "Greeter/greet.h" becomes "/w/Greeter/greet.h", which can then be
            // compared as text with the absolute paths below.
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

TEST_F(LinuxBuild, OldMacSettingsMathsLibraryAndDynamicLibraries)
{
    std::string source = temporary.path() + "/src";
    // An ASSERT in a lambda leaves the lambda alone, not the test: after a failed write the test
    // is marked as failed but runs on. The parent folder is created first, so callers may name
    // files in folders that do not exist yet.
    auto write = [&](std::string const &path, std::string const &contents) {
        ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(path), true));
        ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(contents.begin(), contents.end()), path));
    };
    /* The configuration header lies where no search path leads: only the
     * project's header map finds it, as in many older projects. */
    write(source + "/power.c",
        "#include \"power_config.h\"\n#include <math.h>\n#include <stdio.h>\n#include <stdlib.h>\n"
        "int main(int argc, char **argv) { printf(\"%.0f\\n\", pow(BASE, atof(argc > 1 ? argv[1] : \"10\"))); return 0; }\n");
    write(source + "/config/power_config.h", "#define BASE 2.0\n");
    write(source + "/shape.c", "#include <math.h>\ndouble area(double r) { return M_PI * pow(r, 2.0); }\n");
    // This text is spliced into the project's build settings, so each setting ends with its own
    // semicolon, and the value with "$(" needs quotes in the project file format.
    std::string oldMac = "ARCHS = \"$(ARCHS_STANDARD_32_64_BIT)\"; GCC_MODEL_TUNING = G5; GCC_OPTIMIZATION_LEVEL = 2; ";
    // The last argument lists the header in the project, which is what lets the header map find
    // it. Shape includes system headers alone and passes none.
    write(source + "/Power.xcodeproj/project.pbxproj", OneTargetProject("Power", "com.apple.product-type.tool", { "power.c" }, oldMac, { "config/power_config.h" }));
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
    // power.c raises BASE to a number read at run time, so the compiler cannot work out pow
    // beforehand and the link really needs the library.
    EXPECT_TRUE(Contains(tool->invocations[1].arguments, "-lm"));
    run(*tool);
    testsupport::ProgramResult result = testsupport::RunProgram(tool->invocations[1].outputs.at(0), { "12" });
    EXPECT_EQ(0, result.status);
    // BASE is 2.0 and the argument 12, so 4096. Without the argument the program would use 10 and
    // print 1024.
    EXPECT_EQ("4096\n", result.out);

    /* Its debug information kept apart, as the dSYM step plans it. */
    auto debugSymbols = pbxbuild::Tool::ToolResolver::Create(buildEnvironment->specManager(), { "linux", "linux-shared", "default" }, "com.apple.tools.dsymutil");
    ASSERT_NE(nullptr, debugSymbols);
    // This step is resolved directly, not through plan(), so it gets a Context of its own. It has
    // to follow run(*tool), as its input is the linked program.
    Context symbols(nullptr, {}, temporary.path(), pbxbuild::Tool::SearchPaths({}, {}, {}, {}));
    std::string dsym = temporary.path() + "/build/Power.dSYM";
    debugSymbols->resolve(&symbols, pbxsetting::Environment(), { Input(tool->invocations[1].outputs.at(0), nullptr) }, std::vector<std::string>({ dsym }), "");
    ASSERT_EQ(1u, symbols.invocations.size());
    EXPECT_EQ(std::vector<std::string>({ "--only-keep-debug", tool->invocations[1].outputs.at(0), dsym }), symbols.invocations[0].arguments);
    run(symbols);
    // The literal is split because a hex escape takes in every hex digit that follows: in one
    // piece, the E of ELF would become part of the escape.
    EXPECT_EQ(std::string("\x7f" "ELF"), ReadFile(dsym).substr(0, 4));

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
    // Keeps the index below in range. An ELF file has 16 bytes of identification, then the file
    // type, whose low byte on a little-endian machine is at index 16.
    ASSERT_GT(product.size(), 18u);
    EXPECT_EQ(std::string("\x7f" "ELF"), product.substr(0, 4));
    EXPECT_EQ(3, product[16]) << "not a shared object";
}

TEST_F(LinuxBuild, PrecompiledPrefixHeader)
{
    std::string source = temporary.path() + "/src";
    auto write = [&](std::string const &path, std::string const &contents) {
        ASSERT_TRUE(filesystem.createDirectory(FSUtil::GetDirectoryName(path), true));
        ASSERT_TRUE(filesystem.write(std::vector<uint8_t>(contents.begin(), contents.end()), path));
    };
    write(source + "/Prefix.h", "#include <stdio.h>\n#define GREETING \"precompiled\"\nvoid other(void);\n");
    // Neither source includes anything: puts, GREETING and other() are declared in Prefix.h alone,
    // so both compile only if the prefix header reaches them.
    write(source + "/main.c", "int main(void) { puts(GREETING); other(); return 0; }\n");
    write(source + "/other.c", "void other(void) { puts(GREETING \" too\"); }\n");
    write(source + "/Prefixed.xcodeproj/project.pbxproj", OneTargetProject("Prefixed", "com.apple.product-type.tool", { "main.c", "other.c" },
        "GCC_PREFIX_HEADER = Prefix.h; GCC_PRECOMPILE_PREFIX_HEADER = YES; "));

    auto context = open(source + "/Prefixed.xcodeproj");
    ASSERT_TRUE(context);
    std::unique_ptr<Context> planned = plan(*context, "Prefixed");
    ASSERT_NE(nullptr, planned);
    /* Two compiles share one precompiled header, planned after the first. */
    ASSERT_EQ(4u, planned->invocations.size());
    // The plan holds the compile of main.c, the precompiled header, the compile of other.c and the
    // link, in that order. A find result of 0 means the message starts with these words.
    EXPECT_EQ(0u, planned->invocations[1].logMessage.find("ProcessPCH "));
    EXPECT_EQ(1u, planned->compilationInfo.precompiledHeaderInfo.size());
    std::string const &pch = planned->invocations[1].outputs.at(0);
    // The header stands after the first compile in the list, so list order alone would build it
    // too late. The input dependency is what puts it first.
    EXPECT_NE(planned->invocations[0].inputDependencies.end(),
        std::find(planned->invocations[0].inputDependencies.begin(), planned->invocations[0].inputDependencies.end(), pch));
    EXPECT_EQ(planned->invocations[0].inputDependencies, planned->invocations[2].inputDependencies);

    run(*planned);
    EXPECT_TRUE(filesystem.isReadable(pch));
    testsupport::ProgramResult result = testsupport::RunProgram(planned->invocations[3].outputs.at(0), {});
    EXPECT_EQ(0, result.status);
    // main prints the first line, then calls other(), where GREETING joins with " too" into one
    // literal.
    EXPECT_EQ("precompiled\nprecompiled too\n", result.out);
}
