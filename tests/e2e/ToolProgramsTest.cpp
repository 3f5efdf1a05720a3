/*
 * The programs a project names for its tools run in place of the tools'
 * own: CC compiles C (and assembly, and the C precompiled header),
 * CPLUSPLUS C++, LDPLUSPLUS links a program with C++ sources and LD one
 * without, PER_ARCH_LD before LD, and C_COMPILER_LAUNCHER comes before the
 * compiler of every compile. Each is a wrapper script that notes its run
 * and starts clang or clang++, with both executors; the products run.
 * Named by path, by bare name on PATH or on the command line; a program
 * that is not there fails the target before anything is built.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

char const StaticLibrary[] = "com.apple.product-type.library.static";

/* kit (libkit.a, C); ctool, C with a precompiled prefix header, links kit;
 * cxxtool, C++ and C with the same prefix header. */
e2e::FixtureProject ProgramsProject(std::string const &programs)
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0; GCC_PREFIX_HEADER = Prefix.h; GCC_PRECOMPILE_PREFIX_HEADER = YES; " + programs;
    project.targets.push_back(e2e::NamedTarget("kit", StaticLibrary, "libkit.a", { "kit.c" }));
    e2e::FixtureTarget ctool = e2e::ToolTarget("ctool", { "main.c" });
    ctool.libraries = { "kit" };
    ctool.dependencies = { "kit" };
    project.targets.push_back(ctool);
    project.targets.push_back(e2e::ToolTarget("cxxtool", { "main.cpp", "helper.c" }));
    return project;
}

std::vector<std::pair<std::string, std::string>> const Sources = {
    { "Prefix.h", "#define PREFIXED 1\n" },
    { "kit.c", "int kit_value(void) { return 41 + PREFIXED; }\n" },
    { "main.c", "#include <stdio.h>\nint kit_value(void);\nint main(void) { printf(\"c %d\\n\", kit_value()); return 0; }\n" },
    { "helper.c", "int helper_value(void) { return 6 + PREFIXED; }\n" },
    { "main.cpp", "#include <iostream>\n#include <string>\nextern \"C\" int helper_value(void);\n"
                  "int main() { std::string text = \"cxx \"; std::cout << text << helper_value() << std::endl; return 0; }\n" },
};

/* The words of a wrapper that note the input after "-c" and the output
 * after "-o" of its arguments. */
std::string const ReadArguments =
    "input= output= previous=\n"
    "for word do\n"
    "    case \"$previous\" in\n"
    "        -c) input=\"$word\" ;;\n"
    "        -o) output=\"$word\" ;;\n"
    "    esac\n"
    "    previous=\"$word\"\n"
    "done\n";

class ToolPrograms : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string bin;
    std::string log;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        ZENDREL_REQUIRE_PROGRAMS("clang++");
        bin = sandbox.root() + "/bin";
        log = sandbox.root() + "/programs.log";
        ASSERT_EQ(0, ::mkdir(bin.c_str(), 0755));
        /* "cc main.c -> main.o", "ld -> ctool". */
        for (auto const &wrapper : std::vector<std::pair<std::string, std::string>> {
                 { "cc-wrap", "clang" }, { "cxx-wrap", "clang++" }, { "ld-wrap", "clang" }, { "ldxx-wrap", "clang++" }, { "arch-ld-wrap", "clang" } }) {
            writeProgram(wrapper.first, ReadArguments + "echo \"" + wrapper.first + "${input:+ ${input##*/}} -> ${output##*/}\" >> '" + log + "'\n"
                + "exec " + wrapper.second + " \"$@\"\n");
        }
        /* "launch cc-wrap main.c". */
        writeProgram("launch", ReadArguments + "echo \"launch ${1##*/} ${input##*/}\" >> '" + log + "'\nexec \"$@\"\n");
    }

    void writeProgram(std::string const &name, std::string const &body) const
    {
        std::string path = bin + "/" + name;
        std::ofstream(path) << "#!/bin/sh\n" << body;
        ASSERT_EQ(0, ::chmod(path.c_str(), 0755)) << path;
    }

    void writeProject(std::string const &programs) const
    {
        e2e::WriteFixture(sandbox.root() + "/Programs", "Programs", ProgramsProject(programs), Sources);
    }

    /* The settings naming every wrapper by its path. */
    std::string allWrappers() const
    {
        return "CC = \"" + bin + "/cc-wrap\"; CPLUSPLUS = \"" + bin + "/cxx-wrap\"; LD = \"" + bin + "/ld-wrap\"; LDPLUSPLUS = \"" + bin
            + "/ldxx-wrap\"; C_COMPILER_LAUNCHER = \"" + bin + "/launch\";";
    }

    ProgramResult build(std::string const &target, std::vector<std::string> const &extra = {}, std::vector<std::string> const &environment = {}) const
    {
        std::vector<std::string> arguments = { "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return sandbox.zendrel(arguments, "../Programs", e2e::DeveloperDir(), environment);
    }

    std::string run(std::string const &target) const
    {
        std::vector<std::string> products = sandbox.products("Release", target);
        return products.size() == 1 ? testsupport::RunProgram("/usr/bin/env", { "-i", products.front() }).out : std::string();
    }

    /* The lines of the log, sorted: the executors may run steps in any
     * order. */
    std::vector<std::string> logLines() const
    {
        std::ifstream stream(log);
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(stream, line)) {
            lines.push_back(line);
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }

    void removeLog() const
    {
        ::unlink(log.c_str());
    }
};

std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

}

/* Every step runs the wrapper of its kind, the launcher before each
 * compiler; the archive step runs neither link driver. */
TEST_P(ToolPrograms, EachStepRunsTheProgramItsSettingNames)
{
    writeProject(allWrappers());

    ProgramResult ctool = build("ctool");
    ASSERT_EQ(0, ctool.status) << Log(ctool);
    EXPECT_EQ("c 42\n", run("ctool"));
    EXPECT_EQ(Sorted({
                  "cc-wrap Prefix.h -> Prefix.h.pch", "cc-wrap Prefix.h -> Prefix.h.pch",
                  "cc-wrap kit.c -> kit.o", "cc-wrap main.c -> main.o",
                  "launch cc-wrap Prefix.h", "launch cc-wrap Prefix.h",
                  "launch cc-wrap kit.c", "launch cc-wrap main.c",
                  "ld-wrap -> ctool",
              }),
        logLines()) << Log(ctool);

    removeLog();
    ProgramResult cxxtool = build("cxxtool");
    ASSERT_EQ(0, cxxtool.status) << Log(cxxtool);
    EXPECT_EQ("cxx 7\n", run("cxxtool"));
    EXPECT_EQ(Sorted({
                  "cc-wrap Prefix.h -> Prefix.h.pch", "cxx-wrap Prefix.h -> Prefix.h.pch",
                  "cc-wrap helper.c -> helper.o", "cxx-wrap main.cpp -> main.o",
                  "launch cc-wrap Prefix.h", "launch cxx-wrap Prefix.h",
                  "launch cc-wrap helper.c", "launch cxx-wrap main.cpp",
                  "ldxx-wrap -> cxxtool",
              }),
        logLines()) << Log(cxxtool);

    if (GetParam() == "ninja") {
        removeLog();
        for (char const *target : { "ctool", "cxxtool" }) {
            ProgramResult again = build(target);
            ASSERT_EQ(0, again.status) << Log(again);
            EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do")) << Log(again);
        }
        EXPECT_EQ(std::vector<std::string>(), logLines());
    }
}

/* A bare name is found on PATH; PER_ARCH_LD, read in the architecture's
 * settings, comes before LD. An empty setting keeps the tool's own. */
TEST_P(ToolPrograms, BareNamesAndTheLinkOfAnArchitecture)
{
    writeProject("CC = cc-wrap; CPLUSPLUS = \"\"; LD = ld-wrap; \"PER_ARCH_LD[arch=*]\" = \"arch-ld-wrap\";");
    std::vector<std::string> path = { "PATH=" + bin + ":/usr/local/bin:/usr/bin:/bin" };

    ProgramResult ctool = build("ctool", {}, path);
    ASSERT_EQ(0, ctool.status) << Log(ctool);
    EXPECT_EQ("c 42\n", run("ctool"));
    EXPECT_EQ(Sorted({ "arch-ld-wrap -> ctool", "cc-wrap Prefix.h -> Prefix.h.pch", "cc-wrap Prefix.h -> Prefix.h.pch", "cc-wrap kit.c -> kit.o", "cc-wrap main.c -> main.o" }),
        logLines()) << Log(ctool);

    /* C++ compiles run CC when CPLUSPLUS is empty; the link of C++, with
     * LDPLUSPLUS unset, runs clang++ as before. */
    removeLog();
    ProgramResult cxxtool = build("cxxtool", {}, path);
    ASSERT_EQ(0, cxxtool.status) << Log(cxxtool);
    EXPECT_EQ("cxx 7\n", run("cxxtool"));
    EXPECT_EQ(Sorted({ "cc-wrap Prefix.h -> Prefix.h.pch", "cc-wrap Prefix.h -> Prefix.h.pch", "cc-wrap helper.c -> helper.o", "cc-wrap main.cpp -> main.o" }),
        logLines()) << Log(cxxtool);
}

/* A path of a Mac in the project fails the target, naming the setting and
 * the program, before anything is built; the command line overrides it. */
TEST_P(ToolPrograms, MissingProgramFailsAndTheCommandLineOverridesIt)
{
    writeProject("CC = /usr/bin/no-such-cc;");

    ProgramResult missing = build("ctool");
    EXPECT_NE(0, missing.status) << Log(missing);
    std::vector<std::string> errors = e2e::ErrorLines(missing.err);
    EXPECT_NE(errors.end(), std::find(errors.begin(), errors.end(), "error: CC of target 'kit' names /usr/bin/no-such-cc, which cannot be found")) << Log(missing);
    EXPECT_TRUE(sandbox.products("Release", "ctool").empty());
    EXPECT_TRUE(sandbox.products("Release", "libkit.a").empty());
    EXPECT_TRUE(testsupport::FilesBelow(sandbox.home(), { ".o" }).empty());

    ProgramResult overridden = build("ctool", { "CC=" + bin + "/cc-wrap" });
    ASSERT_EQ(0, overridden.status) << Log(overridden);
    EXPECT_EQ("c 42\n", run("ctool"));
    std::vector<std::string> lines = logLines();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "cc-wrap main.c -> main.o")) << Log(overridden);
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), "cc-wrap kit.c -> kit.o")) << Log(overridden);
}

/* A link driver that is not there fails the link's target; the archive
 * step of the library it links reads no LD. */
TEST_P(ToolPrograms, MissingLinkDriverFailsTheLinkNotTheArchive)
{
    writeProject("LD = \"" + bin + "/no-such-ld\";");
    ProgramResult missing = build("ctool");
    EXPECT_NE(0, missing.status) << Log(missing);
    std::vector<std::string> errors = e2e::ErrorLines(missing.err);
    EXPECT_EQ(std::vector<std::string>({ "error: LD of target 'ctool' names " + bin + "/no-such-ld, which cannot be found" }),
        std::vector<std::string>(errors.begin(), errors.begin() + std::min<std::ptrdiff_t>(1, static_cast<std::ptrdiff_t>(errors.size())))) << Log(missing);
    EXPECT_EQ(std::string::npos, missing.err.find("target 'kit'")) << Log(missing);
    EXPECT_TRUE(sandbox.products("Release", "ctool").empty());
}

/* A dry run shows the programs on the lines, and the Ninja files hold
 * them. */
TEST_P(ToolPrograms, DryRunShowsThePrograms)
{
    writeProject(allWrappers());
    ProgramResult dry = build("cxxtool", { "-dryrun" });
    ASSERT_EQ(0, dry.status) << Log(dry);
    EXPECT_EQ(std::vector<std::string>(), logLines());

    std::string text = dry.out;
    if (GetParam() == "ninja") {
        text.clear();
        for (std::string const &file : testsupport::FilesBelow(sandbox.home(), { "/build.ninja" })) {
            std::ifstream stream(file);
            std::ostringstream contents;
            contents << stream.rdbuf();
            text += contents.str();
        }
    }
    for (std::string const &expected : std::vector<std::string> {
             bin + "/launch " + bin + "/cxx-wrap -x c++ ",
             bin + "/launch " + bin + "/cc-wrap -x c ",
             bin + "/launch " + bin + "/cxx-wrap -x c++-header ",
             "/link-objects --dependency-file=",
         }) {
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
    }
    size_t link = text.find("/link-objects --dependency-file=");
    ASSERT_NE(std::string::npos, link);
    std::string linkLine = text.substr(link, text.find('\n', link) - link);
    EXPECT_NE(std::string::npos, linkLine.find(".dat " + bin + "/ldxx-wrap ")) << linkLine;
}

INSTANTIATE_TEST_SUITE_P(Executors, ToolPrograms, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
