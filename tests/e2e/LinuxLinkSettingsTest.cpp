/*
 * Settings of the link built for Linux with each executor, and the
 * products checked: link-time optimisation (the objects, archived ones
 * too, hold LLVM bitcode and the programs run), link maps where the
 * settings put them, Mach-O symbol lists limiting what a shared object
 * exports, a relocatable object, and a link without the standard
 * libraries.
 */

#include "EndToEndSupport.h"

#include <fstream>
#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* The defined dynamic symbols of a shared object, one name a line. */
std::string DynamicSymbols(std::string const &path)
{
    ProgramResult nm = testsupport::RunProgram(testsupport::FindProgram("nm"), { "-D", "--defined-only", "--format=just-symbols", path });
    EXPECT_EQ(0, nm.status) << nm.err;
    return nm.out;
}

std::string const Bitcode = "BC\xc0\xde";

class LinuxLinkSettings : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_PROGRAMS("clang", "clang++", "ar", "nm", "readelf");
        if (GetParam() == "ninja") {
            ZENDREL_REQUIRE_PROGRAMS("ninja");
        }
        sandbox.copy("Shapes");
    }

    /* Builds `target` of the Shapes project with the settings. */
    ProgramResult buildShapes(std::string const &target, std::vector<std::string> const &settings) const
    {
        std::vector<std::string> arguments = { "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        return sandbox.zendrel(arguments, "../Shapes");
    }
};

}

TEST_P(LinuxLinkSettings, LinkTimeOptimisedProgramsRun)
{
    /* A tool linking a static library: ar archives the bitcode objects and
     * the link reads them. */
    ProgramResult result = sandbox.zendrel({ "-workspace", "Calc.xcworkspace", "-scheme", "Calc", "-sdk", e2e::BuildSDK, "-executor", GetParam(), "LLVM_LTO=YES" });
    ASSERT_EQ(0, result.status) << Log(result);
    std::string archive = sandbox.product("Debug", "libCalcKit.a");
    ASSERT_FALSE(archive.empty());
    EXPECT_NE(std::string::npos, e2e::ReadFile(archive).find(Bitcode)) << "no bitcode in " << archive;
    ProgramResult calc = testsupport::RunProgram(sandbox.product("Debug", "calc"), { "2" });
    EXPECT_EQ(0, calc.status) << calc.err;
    EXPECT_EQ("sum 10\nscaled 30\npower 1024\nsine 0.500\nconfiguration debug\n", calc.out);

    /* C, C++ and assembly in a tool linking a shared object, thin. */
    result = buildShapes("measure", { "LLVM_LTO=YES_THIN" });
    ASSERT_EQ(0, result.status) << Log(result);
    std::vector<std::string> objects = testsupport::FilesBelow(sandbox.home(), { "/measure.build/Objects-normal/x86_64/main.o" });
    ASSERT_EQ(1u, objects.size()) << ::testing::PrintToString(objects);
    EXPECT_EQ(0u, e2e::ReadFile(objects.front()).find(Bitcode)) << objects.front();
    ProgramResult measure = testsupport::RunProgram("/usr/bin/env", { "-i", sandbox.product("Release", "measure") });
    EXPECT_EQ(0, measure.status) << measure.err;
    EXPECT_EQ("area 12\ntwice 42\nscaled 9\n", measure.out);
}

TEST_P(LinuxLinkSettings, LinkMapsWhereTheSettingsSay)
{
    /* A folder of the sandbox that does not exist yet: the link makes it. */
    std::string maps = sandbox.root() + "/maps";
    ProgramResult result = buildShapes("measure", { "LD_GENERATE_MAP_FILE=YES", "LD_MAP_FILE_PATH=" + maps + "/$(PRODUCT_NAME)-$(CURRENT_ARCH).map" });
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_NE(std::string::npos, e2e::ReadFile(maps + "/measure-x86_64.map").find("main.o"));
    EXPECT_NE(std::string::npos, e2e::ReadFile(maps + "/Shapes-x86_64.map").find("shapes.o"));

    /* By default, in the target's temporary folder; none without asking. */
    result = sandbox.zendrel({ "-project", "CalcTool/CalcTool.xcodeproj", "-target", "calc", "-sdk", e2e::BuildSDK, "-executor", GetParam(), "LD_GENERATE_MAP_FILE=YES" });
    ASSERT_EQ(0, result.status) << Log(result);
    std::vector<std::string> found = testsupport::FilesBelow(sandbox.home(), { "/calc.build/calc-LinkMap-normal-x86_64.txt" });
    ASSERT_EQ(1u, found.size()) << ::testing::PrintToString(testsupport::FilesBelow(sandbox.home(), { ".txt" }));
    EXPECT_NE(std::string::npos, e2e::ReadFile(found.front()).find("libCalcKit.a"));
    EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(sandbox.home(), { "/CalcKit-LinkMap-normal-x86_64.txt" }));
}

TEST_P(LinuxLinkSettings, SymbolListsLimitWhatASharedObjectExports)
{
    sandbox.write("../Shapes/Sources/shapes.c",
        "#include \"shapes.h\"\n"
        "int shapes_internal(int value) { return value; }\n"
        "int shapes_perimeter(int width, int height) { return 2 * shapes_internal(width + height); }\n"
        "int shapes_area(int width, int height) { return shapes_internal(width * height); }\n");
    sandbox.write("../Shapes/exported.txt", "# What the library offers\n_shapes_area\n\n  _shapes_perimeter  \n");
    sandbox.write("../Shapes/unexported.txt", "_shapes_internal\n");

    ProgramResult result = buildShapes("Shapes", {});
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ("shapes_area\nshapes_internal\nshapes_perimeter\n", DynamicSymbols(sandbox.product("Release", "libShapes.so")));

    /* The lists are relative to the project; the tool still links and runs. */
    result = buildShapes("measure", { "EXPORTED_SYMBOLS_FILE=exported.txt" });
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ("shapes_area\nshapes_perimeter\n", DynamicSymbols(sandbox.product("Release", "libShapes.so")));
    ProgramResult measure = testsupport::RunProgram("/usr/bin/env", { "-i", sandbox.product("Release", "measure") });
    EXPECT_EQ(0, measure.status) << measure.err;
    EXPECT_EQ("area 12\ntwice 42\nscaled 9\n", measure.out);

    result = buildShapes("Shapes", { "UNEXPORTED_SYMBOLS_FILE=unexported.txt" });
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ("shapes_area\nshapes_perimeter\n", DynamicSymbols(sandbox.product("Release", "libShapes.so")));

    /* Exporting nothing wins over the lists. */
    result = buildShapes("Shapes", { "UNEXPORTED_SYMBOLS_FILE=unexported.txt", "LD_EXPORT_SYMBOLS=NO" });
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ("", DynamicSymbols(sandbox.product("Release", "libShapes.so")));

    /* The version scripts are intermediates of the build, never files of
     * the project. */
    EXPECT_FALSE(testsupport::FilesBelow(sandbox.home(), { ".version-script" }).empty());
    EXPECT_EQ(std::vector<std::string>(), testsupport::FilesBelow(sandbox.root() + "/Shapes", { ".version-script" }));

    /* A list that is not there fails the link, with an error. */
    result = buildShapes("Shapes", { "EXPORTED_SYMBOLS_FILE=missing.txt" });
    EXPECT_NE(0, result.status) << Log(result);
    EXPECT_NE(std::string::npos, (result.out + result.err).find("error: cannot read the symbol list missing.txt")) << Log(result);
}

TEST_P(LinuxLinkSettings, RelocatableObjectAndNoStandardLibraries)
{
    /* It takes the flags of OTHER_LDRFLAGS, not the per-variant ones of a
     * link (GNU ld would fail on that option). */
    ProgramResult result = buildShapes("Shapes",
        { "MACH_O_TYPE=mh_object", "OTHER_LDRFLAGS=-Wl,--defsym=relocatable_marker=0", "OTHER_LDFLAGS_normal=-Wl,--no-such-option" });
    ASSERT_EQ(0, result.status) << Log(result);
    std::string product = e2e::ReadFile(sandbox.product("Release", "libShapes.so"));
    EXPECT_NE(std::string::npos, product.find("relocatable_marker"));
    ASSERT_GT(product.size(), 18u);
    EXPECT_EQ(std::string("\x7f" "ELF"), product.substr(0, 4));
    EXPECT_EQ(1, product[16]) << "not a relocatable object";

    /* Nothing the library does needs the C library: it links without it
     * and without the maths library, and needs no shared object. */
    result = buildShapes("Shapes", { "LINK_WITH_STANDARD_LIBRARIES=NO" });
    ASSERT_EQ(0, result.status) << Log(result);
    std::string library = sandbox.product("Release", "libShapes.so");
    EXPECT_EQ(3, e2e::ReadFile(library)[16]) << "not a shared object";
    ProgramResult dynamic = testsupport::RunProgram(testsupport::FindProgram("readelf"), { "-d", library });
    EXPECT_EQ(0, dynamic.status) << dynamic.err;
    EXPECT_EQ(std::string::npos, dynamic.out.find("(NEEDED)")) << dynamic.out;
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxLinkSettings, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
