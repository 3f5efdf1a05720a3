/*
 * zendrel building the Calc projects on a copy of them, with each executor:
 * the products run, a second build does nothing, a dry run builds nothing
 * and a compile error fails the build with the compiler's message shown.
 */

#include "EndToEndSupport.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

using testsupport::ProgramResult;

namespace {

// What the tool prints for the argument "2". The scaled line is three times the sum; the last line
// tells which configuration was compiled in, so a build of the wrong one fails the comparison.
std::string const ReleaseOutput = "sum 10\nscaled 30\npower 1024\nsine 0.500\nconfiguration release\n";
std::string const DebugOutput = "sum 10\nscaled 30\npower 1024\nsine 0.500\nconfiguration debug\n";

/* The arguments that build the aggregate target, hence everything, of the
 * tool's project in Release with `executor`. */
std::vector<std::string> BuildAll(std::string const &executor)
{
    return { "-project", "CalcTool/CalcTool.xcodeproj", "-target", "All", "-configuration", "Release", "-sdk", e2e::BuildSDK, "-executor", executor };
}

using e2e::ErrorLines;
using e2e::Log;

// The parameter is the name given to -executor, so each test body runs once for each executor. The
// tests make their own sandbox and share no build state.
class Build : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
    }

    // Chooses the checks on messages: the simple executor prints target banners and a closing
    // result line to standard output, while the Ninja one reports its generating step on standard
    // error. Checks on the products hold for both.
    bool simple() const { return GetParam() == "simple"; }
};

}

TEST_P(Build, AggregateTargetBuildsRunnableProducts)
{
    e2e::Sandbox sandbox;
    ProgramResult result = sandbox.zendrel(BuildAll(GetParam()));
    ASSERT_EQ(0, result.status) << Log(result);

    // The offsets of the banners stand for the build order: the kit comes before the tool that
    // links it, and the aggregate comes last. CalcShared must only appear, since no order is asked
    // of it.
    if (simple()) {
        std::string const &out = result.out;
        size_t kit = out.find("=== BUILD TARGET CalcKit OF PROJECT CalcKit WITH CONFIGURATION Release ===\n\n");
        size_t calc = out.find("=== BUILD TARGET calc OF PROJECT CalcTool WITH CONFIGURATION Release ===\n\n");
        size_t all = out.find("=== BUILD TARGET All OF PROJECT CalcTool WITH CONFIGURATION Release ===\n\n");
        EXPECT_NE(std::string::npos, out.find("=== BUILD TARGET CalcShared OF PROJECT CalcKit WITH CONFIGURATION Release ===\n\n")) << out;
        // A banner that is not found has the offset npos, the largest size_t, which could satisfy
        // one of the order checks below by accident; hence the presence checks come first.
        ASSERT_NE(std::string::npos, kit) << out;
        ASSERT_NE(std::string::npos, calc) << out;
        ASSERT_NE(std::string::npos, all) << out;
        EXPECT_LT(kit, calc);
        EXPECT_LT(calc, all);
        // The result line is 22 characters long with its newline and must be the very end of the
        // output. The min keeps substr from throwing when the output is shorter than that, so the
        // test fails with a readable difference.
        EXPECT_EQ("** BUILD SUCCEEDED **\n", out.substr(out.size() - std::min(out.size(), size_t(22))));
    } else {
        EXPECT_NE(std::string::npos, result.err.find("Generating Ninja files...\n")) << Log(result);
        EXPECT_NE(std::string::npos, result.err.find("Wrote Ninja: " + sandbox.home() + "/Library/Developer/Xcode/DerivedData/CalcTool-")) << Log(result);
    }

    std::string calc = sandbox.product("Release", "calc");
    // Stops here when the tool was not built, so that no empty path is run below.
    ASSERT_FALSE(calc.empty());
    ProgramResult run = testsupport::RunProgram(calc, { "2" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ReleaseOutput, run.out);

    EXPECT_FALSE(sandbox.product("Release", "libCalcKit.a").empty());
    std::string shared = sandbox.product("Release", "libCalcShared.so");
    ASSERT_FALSE(shared.empty());
    // The Debug build of the same library in WorkspaceAndSharedScheme expects 1201, so this number
    // also shows that the configuration reached the shared library.
    EXPECT_EQ(1200, e2e::LibraryVersionNumber(shared));
}

/* Sources, objects and products in folders whose names hold blanks,
 * quotes and a backslash: the link file lists reach the linker and the
 * librarian intact. Ninja cannot read quotes or a backslash back from a
 * depfile; its folder names hold the other characters that need quoting. */
TEST_P(Build, FolderNamesWithBlanksAndQuotes)
{
    // Without the C++ escapes the first prefix reads: it's a "b\d", followed by a blank. Each
    // prefix ends in a blank and runs straight into the folder name after it, so a blank also
    // falls within a name.
    std::string prefix = simple() ? "it's a \"b\\d\" " : "it is a #b (d) [e] {f} ~g=h@i%j+k,l! ";
    e2e::Sandbox sandbox(prefix);
    ProgramResult result = sandbox.zendrel(BuildAll(GetParam()));
    ASSERT_EQ(0, result.status) << Log(result);

    std::string calc = sandbox.product("Release", "calc");
    ASSERT_FALSE(calc.empty());
    // Shows that the products really lie below the odd folder name; without this the test could
    // pass on a plain path and prove nothing about quoting.
    EXPECT_NE(std::string::npos, calc.find(prefix + "home/")) << calc;
    ProgramResult run = testsupport::RunProgram(calc, { "2" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(ReleaseOutput, run.out);
}

TEST_P(Build, DryRunBuildsNothing)
{
    e2e::Sandbox sandbox;
    std::vector<std::string> arguments = BuildAll(GetParam());
    // Only this option is added to the request of the full build, so the lack of products below is
    // due to it alone.
    arguments.push_back("-dryrun");
    ProgramResult result = sandbox.zendrel(arguments);
    EXPECT_EQ(0, result.status) << Log(result);
    if (simple()) {
        EXPECT_NE(std::string::npos, result.out.find("** BUILD SUCCEEDED **\n")) << Log(result);
    } else {
        /* The Ninja files are still written; only Ninja runs nothing. */
        EXPECT_NE(std::string::npos, result.err.find("Generating Ninja files...\n")) << Log(result);
    }
    // Comparing with an empty list, rather than testing empty(), makes a failure print the paths
    // that should not be there.
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "calc"));
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "libCalcKit.a"));
    EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(sandbox.home(), { ".o" }));
}

TEST_P(Build, CompileErrorFailsTheBuild)
{
    e2e::Sandbox sandbox;
    // The semicolon is missing after "factor" on the fifth line of this text, which is where the
    // check for "scale.c:5:" gets its number. Changing the lines before it changes that number.
    sandbox.write("CalcKit/src/scale.c", "#include \"calc.h\"\n\nlong calc_scale(long value, int factor)\n{\n    return value * factor\n}\n");
    ProgramResult result = sandbox.zendrel(BuildAll(GetParam()));
    EXPECT_EQ(1, result.status) << Log(result);

    /* The compiler's own message reaches the user, wherever it prints it. */
    std::string both = result.out + result.err;
    EXPECT_NE(std::string::npos, both.find("scale.c:5:")) << Log(result);
    EXPECT_NE(std::string::npos, both.find("error: expected ';'")) << Log(result);

    if (simple()) {
        EXPECT_NE(std::string::npos, result.out.find("** BUILD FAILED **\n\nThe following build commands failed:\n")) << Log(result);
        EXPECT_NE(std::string::npos, result.out.find("(1 failure)\n")) << Log(result);
        // The blank after "calc" ends the name, and the search heeds case, so the banner of
        // CalcKit, which does start, is not mistaken for the tool's.
        EXPECT_EQ(std::string::npos, result.out.find("=== BUILD TARGET calc ")) << "later targets are not started";
    } else {
        EXPECT_NE(std::string::npos, result.out.find("FAILED: ")) << Log(result);
    }
    EXPECT_EQ(std::string::npos, result.out.find("BUILD SUCCEEDED"));
    // The tool needs the library whose source is broken, so no tool may be left behind by either
    // executor.
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "calc"));
}

TEST_P(Build, WorkspaceAndSharedScheme)
{
    e2e::Sandbox sandbox;
    // No -configuration is given: the scheme build then uses Debug, as the banners below say,
    // whereas the project build in SecondBuildStillSucceeds falls back to Release.
    ProgramResult result = sandbox.zendrel({ "-workspace", "Calc.xcworkspace", "-scheme", "Calc", "-sdk", e2e::BuildSDK, "-executor", GetParam() });
    ASSERT_EQ(0, result.status) << Log(result);
    if (simple()) {
        size_t kit = result.out.find("=== BUILD TARGET CalcKit OF PROJECT CalcKit WITH THE DEFAULT CONFIGURATION (Debug) ===\n");
        size_t calc = result.out.find("=== BUILD TARGET calc OF PROJECT CalcTool WITH THE DEFAULT CONFIGURATION (Debug) ===\n");
        ASSERT_NE(std::string::npos, kit) << result.out;
        ASSERT_NE(std::string::npos, calc) << result.out;
        EXPECT_LT(kit, calc);
        EXPECT_NE(std::string::npos, result.out.find("** BUILD SUCCEEDED **\n"));
    }

    /* Both projects build into the workspace's one products folder. */
    std::string calc = sandbox.product("Debug", "calc");
    ASSERT_FALSE(calc.empty());
    // The hyphen matters: the folder is named after the workspace, and "CalcTool-", the start of
    // the folder name in a build of the project alone, would not match.
    EXPECT_NE(std::string::npos, calc.find("/DerivedData/Calc-")) << calc;
    ProgramResult run = testsupport::RunProgram(calc, { "2" });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ(DebugOutput, run.out);

    std::string shared = sandbox.product("Debug", "libCalcShared.so");
    ASSERT_FALSE(shared.empty());
    // One more than in the Release build of AggregateTargetBuildsRunnableProducts, so a library
    // built in the wrong configuration is noticed.
    EXPECT_EQ(1201, e2e::LibraryVersionNumber(shared));
}

TEST_P(Build, UnknownTargetOrSchemeFails)
{
    e2e::Sandbox sandbox;
    /* A name that matches nothing is an error, never an empty success. The
     * Ninja executor adds its own line after the first. */
    ProgramResult target = sandbox.zendrel({ "-project", "CalcTool/CalcTool.xcodeproj", "-target", "Nope", "-sdk", e2e::BuildSDK, "-executor", GetParam() });
    EXPECT_EQ(1, target.status) << Log(target);
    EXPECT_EQ(std::string::npos, target.out.find("BUILD SUCCEEDED")) << Log(target);
    std::vector<std::string> errors = ErrorLines(target.err);
    ASSERT_FALSE(errors.empty()) << Log(target);
    // The first error has to name the target that was asked for, so the user sees the cause before
    // any error that follows from it.
    EXPECT_NE(std::string::npos, errors.front().find("Nope")) << Log(target);
    if (simple()) {
        EXPECT_EQ(1u, errors.size()) << Log(target);
    }

    ProgramResult scheme = sandbox.zendrel({ "-workspace", "Calc.xcworkspace", "-scheme", "Nope", "-sdk", e2e::BuildSDK, "-executor", GetParam() });
    EXPECT_EQ(1, scheme.status) << Log(scheme);
    EXPECT_EQ(std::string::npos, scheme.out.find("BUILD SUCCEEDED")) << Log(scheme);
    errors = ErrorLines(scheme.err);
    ASSERT_FALSE(errors.empty()) << Log(scheme);
    // Only the first line is compared, which leaves room for the line the Ninja executor adds.
    EXPECT_EQ("error: unable to find scheme 'Nope'", errors.front());
    // Debug is the configuration a scheme build uses here, so this is where a tool built by
    // mistake would turn up.
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Debug", "calc"));
}

/* A tool of C and C++ sources compiles each in its language and links
 * through the C++ driver. */
TEST_P(Build, CAndCPlusPlusSourcesLinkTogether)
{
    // The C++ driver is asked for in this test alone, as the Calc tests can run without it.
    ZENDREL_REQUIRE_PROGRAMS("clang++");
    e2e::Sandbox sandbox;
    sandbox.copy("Mixed");
    // The second argument makes zendrel run in the copied Mixed folder, where it finds the project
    // without a -project option.
    ProgramResult result = sandbox.zendrel({ "-target", "mixed", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Mixed");
    ASSERT_EQ(0, result.status) << Log(result);
    ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "mixed"), { "a", "bc", "def" });
    EXPECT_EQ(0, run.status) << run.err;
    // The arguments are three words of 1, 2 and 3 letters, hence 6 letters.
    EXPECT_EQ("3 words, 6 letters\n", run.out);
}

/* A phase that cannot be planned (a build rule sends text to the C
 * compiler) fails the build instead of building a product without it. */
TEST_P(Build, PhaseThatCannotBePlannedFailsTheBuild)
{
    // The target comes from the same Mixed project as the one above, so the project itself loads
    // and the failure belongs to the planning of this one target.
    e2e::Sandbox sandbox;
    sandbox.copy("Mixed");
    ProgramResult result = sandbox.zendrel({ "-target", "noted", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Mixed");
    EXPECT_EQ(1, result.status) << Log(result);
    EXPECT_NE(std::string::npos, result.err.find("error: unable to resolve sources\n")) << Log(result);
    /* The summary names the target and the phase, and counts it. */
    EXPECT_NE(std::string::npos, result.out.find("** BUILD FAILED **\n\nThe following build commands failed:\n"
        "    Plan Sources phase (in target 'noted' from project 'Mixed')\n(1 failure)\n")) << Log(result);
    // The search leaves out the words around it, so no form of success message may appear beside
    // the failure.
    EXPECT_EQ(std::string::npos, result.out.find("SUCCEEDED")) << Log(result);
    EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(sandbox.home(), { "/noted" }));
}

// The lambda makes the executor's name the end of the test name, as in
// "Executors/Build.DryRunBuildsNothing/simple". GoogleTest accepts only letters, digits and
// underscores there, and no name twice, so an executor with a hyphen in its name would need
// another mapping.
INSTANTIATE_TEST_SUITE_P(Executors, Build, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

namespace {

/* The modification times of the object files called `names`, in order. */
std::vector<long long> ObjectTimes(e2e::Sandbox const &sandbox, std::vector<std::string> const &names)
{
    std::vector<long long> times;
    for (std::string const &name : names) {
        // The slash asks for the whole file name; without it "sum.o" would also find a file called
        // "checksum.o".
        std::vector<std::string> found = testsupport::FilesBelow(sandbox.home(), { "/" + name });
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_EQ(1u, found.size()) << name << ": " << ::testing::PrintToString(found);
        // A missing object still adds an entry, -1, so the times keep the same indexes as the
        // names and the callers can compare them pairwise.
        times.push_back(found.empty() ? -1 : e2e::ModificationTime(found.front()));
    }
    return times;
}

// Starts each test from a finished Release build by Ninja. GoogleTest makes a new fixture object
// for each test, so the edits and deletions of one do not reach another. A fatal failure in SetUp
// skips the test body, so a body that runs can rely on `calc` being the path of a built tool.
class NinjaBuild : public ::testing::Test {
protected:
    e2e::Sandbox sandbox;
    std::string calc;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
        ProgramResult first = sandbox.zendrel(BuildAll("ninja"));
        ASSERT_EQ(0, first.status) << Log(first);
        calc = sandbox.product("Release", "calc");
        ASSERT_FALSE(calc.empty());
    }
};

}

TEST_F(NinjaBuild, SecondBuildDoesNothing)
{
    // Read before the second build, as that build could overwrite the file and with it the time to
    // compare against.
    long long built = e2e::ModificationTime(calc);
    ProgramResult second = sandbox.zendrel(BuildAll("ninja"));
    ASSERT_EQ(0, second.status) << Log(second);
    // Two separate things must not happen again: writing the Ninja files, checked here, and
    // running build steps, checked by Ninja's own message below.
    EXPECT_EQ(std::string::npos, second.err.find("Generating Ninja files")) << Log(second);
    EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do.")) << Log(second);
    EXPECT_EQ(built, e2e::ModificationTime(calc));
}

TEST_F(NinjaBuild, ChangedHeaderRecompilesTheFilesThatIncludeIt)
{
    // The two lists split the objects by whether their source includes calc.h. The second guards
    // against the easy wrong answer of compiling everything again.
    std::vector<std::string> const users = { "sum.o", "scale.o", "main.o" };
    std::vector<std::string> const others = { "geometry.o", "version.o" };
    // Both sets of times are taken before the header is written; taken later they could no longer
    // show a difference.
    std::vector<long long> usersBefore = ObjectTimes(sandbox, users);
    std::vector<long long> othersBefore = ObjectTimes(sandbox, others);

    /* calc.h is found through the header maps of both projects. */
    sandbox.write("CalcKit/include/calc.h",
        "#ifndef CALC_H\n#define CALC_H\n\n"
        "long calc_sum(int const *values, int count);\n"
        "long calc_scale(long value, int factor);\n"
        "int calc_unused(void);\n\n#endif\n");
    // The new header only adds a declaration that nothing calls, so the code compiles as before
    // and what sets off the work is the changed file itself. Editing a source is no reason to
    // write the Ninja files again.
    ProgramResult rebuild = sandbox.zendrel(BuildAll("ninja"));
    ASSERT_EQ(0, rebuild.status) << Log(rebuild);
    EXPECT_EQ(std::string::npos, rebuild.err.find("Generating Ninja files")) << Log(rebuild);

    std::vector<long long> usersAfter = ObjectTimes(sandbox, users);
    for (size_t index = 0; index < users.size(); ++index) {
        // An object that has vanished has the time -1 and so fails this check as well.
        EXPECT_GT(usersAfter[index], usersBefore[index]) << users[index] << " was not recompiled";
    }
    EXPECT_EQ(othersBefore, ObjectTimes(sandbox, others));
}

TEST_F(NinjaBuild, ChangedLibraryRelinksTheTool)
{
    // The total now starts at 100 instead of 0: the sum goes from 10 to 110, and the scaled line,
    // three times the sum, from 30 to 330. The declaration in the header stays the same, so the
    // tool can only change by being linked again.
    sandbox.write("CalcKit/src/sum.c", "#include \"calc.h\"\n\nlong calc_sum(int const *values, int count)\n{\n    long total = 100;\n    while (count-- > 0) {\n        total += *values++;\n    }\n    return total;\n}\n");
    ProgramResult rebuild = sandbox.zendrel(BuildAll("ninja"));
    ASSERT_EQ(0, rebuild.status) << Log(rebuild);
    EXPECT_EQ(std::string::npos, rebuild.err.find("Generating Ninja files")) << Log(rebuild);
    // The path found in SetUp is used on purpose: the rebuilt tool has to replace the old one in
    // the same place.
    ProgramResult run = testsupport::RunProgram(calc, { "2" });
    EXPECT_EQ(0, run.status);
    // A find result of 0 means that the output begins with these two lines; the rest of it is not
    // checked.
    EXPECT_EQ(0u, run.out.find("sum 110\nscaled 330\n")) << "the tool was not linked again with the rebuilt library:\n" << run.out;
}

/* A deleted target file (its build folder removed, say) makes the next
 * build write the files again instead of Ninja failing to load them. */
TEST_F(NinjaBuild, DeletedTargetFileRegenerates)
{
    std::vector<std::string> targetFiles = testsupport::FilesBelow(sandbox.home(), { ".build/build.ninja" });
    // The list has to hold something, or front() on the next line would be undefined.
    ASSERT_FALSE(targetFiles.empty());
    // Only one of the files is deleted. The main build file and the others stay, so the next build
    // has to notice the gap itself.
    ASSERT_EQ(0, std::remove(targetFiles.front().c_str()));

    ProgramResult rebuild = sandbox.zendrel(BuildAll("ninja"));
    ASSERT_EQ(0, rebuild.status) << Log(rebuild);
    EXPECT_NE(std::string::npos, rebuild.err.find("Generating Ninja files...\n")) << Log(rebuild);
    // Comparing the whole lists shows that the deleted file is back under the same path and that
    // no other was lost or added.
    EXPECT_EQ(targetFiles, testsupport::FilesBelow(sandbox.home(), { ".build/build.ninja" }));
}

/* The configuration file named by XCODE_XCCONFIG_FILE is read on every
 * generation; an edit of it regenerates, though the request is the same. */
TEST(NinjaEnvironmentConfig, EditedFileRegenerates)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
    e2e::Sandbox sandbox;
    std::string config = sandbox.root() + "/environment.xcconfig";
    std::vector<std::string> environment = { "XCODE_XCCONFIG_FILE=" + config };
    std::vector<std::string> arguments = { "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-sdk", e2e::BuildSDK, "-executor", "ninja" };

    // The first round generates the files, the second finds those of an identical request and must
    // still write new ones. Both use one sandbox; a new one for each round would hide a stale
    // result.
    for (char const *factor : { "5", "7" }) {
        SCOPED_TRACE(factor);
        // The stream is a temporary, so the text is complete on disk before the build reads it.
        std::ofstream(config) << "GCC_PREPROCESSOR_DEFINITIONS = CALC_FACTOR=" << factor << " NDEBUG=1\n";
        ProgramResult build = sandbox.zendrel(arguments, "", e2e::DeveloperDir(), environment);
        ASSERT_EQ(0, build.status) << Log(build);
        ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "calc"), { "2" });
        // The sum is 10, so the scaled line is the factor followed by a zero: "scaled 50" in the
        // first round and "scaled 70" in the second. A second build that kept the old files would
        // still print 50.
        EXPECT_NE(std::string::npos, run.out.find(std::string("scaled ") + factor + "0\n")) << run.out;
    }
}

TEST(NinjaGenerate, WritesTheFilesWithoutBuilding)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar", "ninja");
    e2e::Sandbox sandbox;
    std::vector<std::string> arguments = BuildAll("ninja");
    arguments.push_back("-generate");
    ProgramResult generate = sandbox.zendrel(arguments);
    ASSERT_EQ(0, generate.status) << Log(generate);
    EXPECT_NE(std::string::npos, generate.err.find("Generating Ninja files...\n")) << Log(generate);
    // The folder in front of the name singles out the main build file; each target has a
    // build.ninja of its own in a folder ending in ".build".
    EXPECT_EQ(1u, testsupport::FilesBelow(sandbox.home(), { "/Build/Intermediates/build.ninja" }).size());
    // No object file means that Ninja was not run after the files were written.
    EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(sandbox.home(), { ".o" }));

    /* The same request then finds its files current and only runs Ninja. */
    ProgramResult build = sandbox.zendrel(BuildAll("ninja"));
    ASSERT_EQ(0, build.status) << Log(build);
    // The request here lacks -generate, so that option must not count as a difference that makes
    // the files out of date.
    EXPECT_EQ(std::string::npos, build.err.find("Generating Ninja files")) << Log(build);
    ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "calc"), { "2" });
    EXPECT_EQ(ReleaseOutput, run.out);
}

TEST(SimpleBuild, SecondBuildStillSucceeds)
{
    ZENDREL_REQUIRE_PROGRAMS("clang", "ar");
    e2e::Sandbox sandbox;
    // No -executor is given either. The banner expected below is that of the simple executor, so
    // the test also fixes which one is the default, and Ninja is not among the required programs.
    std::vector<std::string> arguments = { "-project", "CalcTool/CalcTool.xcodeproj", "-sdk", e2e::BuildSDK };
    ProgramResult first = sandbox.zendrel(arguments);
    ASSERT_EQ(0, first.status) << Log(first);
    /* Without -target and -configuration: the first target, in the
     * project's default configuration. */
    EXPECT_NE(std::string::npos, first.out.find("=== BUILD TARGET calc OF PROJECT CalcTool WITH THE DEFAULT CONFIGURATION (Release) ===\n")) << first.out;
    // The blank after "All" ends the name. The aggregate target must not be built just because no
    // target was named.
    EXPECT_EQ(std::string::npos, first.out.find("TARGET All ")) << first.out;

    ProgramResult second = sandbox.zendrel(arguments);
    ASSERT_EQ(0, second.status) << Log(second);
    // The simple executor is only asked to succeed again over its own products and leave a tool
    // that runs; unlike with Ninja, nothing is said about skipping work.
    EXPECT_NE(std::string::npos, second.out.find("** BUILD SUCCEEDED **\n"));
    ProgramResult run = testsupport::RunProgram(sandbox.product("Release", "calc"), { "2" });
    EXPECT_EQ(ReleaseOutput, run.out);
}
