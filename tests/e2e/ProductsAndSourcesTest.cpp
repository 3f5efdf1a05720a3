/*
 * Products named and sources chosen as Xcode does, with each executor:
 * targets that share a "productName" attribute but whose project names
 * products after targets; dynamic libraries named by the project, with or
 * without "lib", and one whose install name is versioned, each started by
 * the program that links it; a source listed twice; a source that a build
 * rule makes where a listed one is, and one that would make the same
 * object file as a listed one; a source of its own extension that a rule
 * naming the compiler compiles; sources the settings exclude. And a dry run,
 * which shows the commands and builds nothing.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <sys/stat.h>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

e2e::FixtureTarget Tool(std::string const &name, std::vector<std::string> const &sources, std::string const &settings = "")
{
    e2e::FixtureTarget target;
    target.name = name;
    target.product = name;
    target.sources = sources;
    target.settings = settings;
    return target;
}

e2e::FixtureTarget DynamicLibrary(std::string const &name, std::string const &product, std::vector<std::string> const &sources, std::string const &settings)
{
    e2e::FixtureTarget target = Tool(name, sources, "DYLIB_INSTALL_NAME_BASE = \"@rpath\"; " + settings);
    target.product = product;
    target.productType = "com.apple.product-type.library.dynamic";
    return target;
}

e2e::FixtureTarget Linking(e2e::FixtureTarget target, std::string const &library)
{
    target.libraries = { library };
    target.dependencies = { library };
    return target;
}

/* A rule writing `<stem>_value()` returning the number in the input file
 * into `output`. */
std::string NumberRule(std::string const &pattern, std::string const &output)
{
    return "compilerSpec = com.apple.compilers.proxy.script; filePatterns = \"" + pattern + "\"; fileType = pattern.proxy; isEditable = 1; "
        "outputFiles = (\"" + output + "\", ); "
        "script = \"echo \\\"int ${INPUT_FILE_BASE}_value(void) { return $(cat \\\"$INPUT_FILE_PATH\\\"); }\\\" > \\\"$SCRIPT_OUTPUT_FILE_0\\\"\";";
}

e2e::FixtureProject Project()
{
    e2e::FixtureProject project;
    /* As Apple's file_cmds: every product named after its target. */
    project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0; PRODUCT_NAME = \"$(TARGET_NAME)\"; LD_RUNPATH_SEARCH_PATHS = \"@executable_path\";";

    for (char const *name : { "cksum", "chmod" }) {
        e2e::FixtureTarget tool = Tool(name, { std::string(name) + ".c" });
        tool.productName = "file_cmds";
        project.targets.push_back(tool);
    }

    /* libusb's way: the name holds the "lib", the package type adds none. */
    /* The product references are named as a Mac names them. */
    project.targets.push_back(DynamicLibrary("usb", "libusb-1.0.0.dylib", { "usb.c" }, "PRODUCT_NAME = \"libusb-1.0.0\";"));
    project.targets.push_back(Linking(Tool("lsusb", { "lsusb.c" }), "usb"));
    /* Xcode's template's way, with a versioned install name. */
    project.targets.push_back(DynamicLibrary("foo", "libfoo.dylib", { "foo.c" }, "EXECUTABLE_PREFIX = lib; LD_DYLIB_INSTALL_NAME = \"@rpath/libfoo.1.dylib\";"));
    project.targets.push_back(Linking(Tool("footool", { "footool.c" }), "foo"));

    project.targets.push_back(Tool("twice", { "twice.c", "part.c", "part.c" }));

    /* made.src becomes made.c beside it, a file the phase lists too;
     * number.num becomes a value.c of its own beside a listed value.c;
     * tables.c.dist is compiled by a rule naming the C compiler, whose
     * script holds only the comment Xcode leaves there. */
    e2e::FixtureTarget made = Tool("made", { "made_main.c", "made.src", "made.c", "number.num", "value.c", "tables.c.dist" });
    made.explicitFileTypes = { { "tables.c.dist", "sourcecode.c.c" } };
    made.buildRules = {
        NumberRule("*.src", "$(INPUT_FILE_DIR)/$(INPUT_FILE_BASE).c"),
        NumberRule("*.num", "$(DERIVED_FILE_DIR)/value.c"),
        "compilerSpec = com.apple.compilers.gcc; filePatterns = \"*.dist\"; fileType = pattern.proxy; isEditable = 1; outputFiles = ( ); "
        "script = \"# Type a script or drag a script file from your workspace to insert its path.\\n\";",
    };
    project.targets.push_back(made);

    /* Sources of another platform that must not be compiled here. */
    project.targets.push_back(Tool("excluded", { "excluded.c", "only_mac.c", "keep_mac.c", "mac/gone.c" },
        "\"EXCLUDED_SOURCE_FILE_NAMES[sdk=linux*]\" = \"*_mac.c */mac/*\"; INCLUDED_SOURCE_FILE_NAMES = \"keep_?ac.c\";"));
    return project;
}

std::string Main(std::string const &declarations, std::string const &format, std::string const &arguments)
{
    return "#include <stdio.h>\n" + declarations + "\nint main(void) { printf(\"" + format + "\\n\"" + (arguments.empty() ? "" : ", " + arguments) + "); return 0; }\n";
}

std::vector<std::pair<std::string, std::string>> const Sources = {
    { "cksum.c", Main("", "cksum", "") },
    { "chmod.c", Main("", "chmod", "") },
    { "usb.c", "int usb_value(void) { return 100; }\n" },
    { "lsusb.c", Main("int usb_value(void);", "usb %d", "usb_value()") },
    { "foo.c", "int foo_value(void) { return 1; }\n" },
    { "footool.c", Main("int foo_value(void);", "foo %d", "foo_value()") },
    { "twice.c", Main("int part(void);", "part %d", "part()") },
    { "part.c", "int part(void) { return 2; }\n" },
    { "made_main.c", Main("int made_value(void); int number_value(void); int listed_value(void); int tables_value(void);",
        "made %d number %d listed %d tables %d", "made_value(), number_value(), listed_value(), tables_value()") },
    { "made.src", "5\n" },
    { "number.num", "6\n" },
    { "value.c", "int listed_value(void) { return 7; }\n" },
    { "tables.c.dist", "int tables_value(void) { return 9; }\n" },
    { "excluded.c", Main("int keep(void);", "keep %d", "keep()") },
    { "only_mac.c", "#error only for a Mac\n" },
    { "keep_mac.c", "int keep(void) { return 8; }\n" },
    { "mac/gone.c", "#error only for a Mac\n" },
};

bool IsSymbolicLink(std::string const &path)
{
    struct stat status;
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

class ProductsAndSources : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::WriteFixture(sandbox.root() + "/Products", "Products", Project(), Sources);
    }

    ProgramResult build(std::vector<std::string> const &arguments = {}) const
    {
        std::vector<std::string> all = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        all.insert(all.end(), arguments.begin(), arguments.end());
        return sandbox.zendrel(all, "../Products");
    }
};

}

TEST_P(ProductsAndSources, EachTargetBuildsAsItsAuthorMeant)
{
    ProgramResult result = build();
    ASSERT_EQ(0, result.status) << Log(result);

    std::string source = sandbox.root() + "/Products/";
    std::string warning = "warning: Skipping duplicate build file in Compile Sources build phase: " + source + "part.c\n";
    EXPECT_NE(std::string::npos, result.err.find(warning)) << Log(result);
    EXPECT_EQ(result.err.find(warning), result.err.rfind(warning)) << Log(result);

    struct Case {
        std::string product;
        std::string output;
    };
    std::vector<Case> const cases = {
        { "cksum", "cksum\n" },
        { "chmod", "chmod\n" },
        { "lsusb", "usb 100\n" },
        { "footool", "foo 1\n" },
        { "twice", "part 2\n" },
        { "made", "made 5 number 6 listed 7 tables 9\n" },
        { "excluded", "keep 8\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.product);
        std::string product = sandbox.product("Release", c.product);
        if (product.empty()) {
            continue;
        }
        /* No environment: the program finds its libraries itself. */
        ProgramResult run = testsupport::RunProgram("/usr/bin/env", { "-i", product });
        EXPECT_EQ(0, run.status) << run.err;
        EXPECT_EQ(c.output, run.out);
    }
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "file_cmds"));
    EXPECT_EQ(1u, sandbox.products("Release", "libusb-1.0.0.so").size());
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "liblibusb-1.0.0.so"));
    std::vector<std::string> soname = sandbox.products("Release", "libfoo.1.so");
    ASSERT_EQ(1u, soname.size());
    EXPECT_TRUE(IsSymbolicLink(soname.front()));

    if (GetParam() == "ninja") {
        ProgramResult again = build();
        ASSERT_EQ(0, again.status) << Log(again);
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
    }
}

TEST_P(ProductsAndSources, DryRunShowsTheCommandsAndBuildsNothing)
{
    ProgramResult result = build({ "-dryrun" });
    ASSERT_EQ(0, result.status) << Log(result);

    std::string source = sandbox.root() + "/Products/";
    for (char const *file : { "cksum.c", "chmod.c", "usb.c", "lsusb.c", "part.c", "value.c", "keep_mac.c" }) {
        SCOPED_TRACE(file);
        EXPECT_NE(std::string::npos, result.out.find(" -c " + source + file + " ")) << Log(result);
    }
    EXPECT_EQ(std::string::npos, result.out.find(source + "only_mac.c")) << Log(result);
    /* The link of a dynamic library and the rule's script are shown too. */
    EXPECT_NE(std::string::npos, result.out.find("-shared")) << Log(result);
    EXPECT_NE(std::string::npos, result.out.find("INPUT_FILE_BASE")) << Log(result);

    for (char const *product : { "cksum", "libusb-1.0.0.so", "made" }) {
        EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", product)) << product;
    }
    struct stat status;
    EXPECT_NE(0, ::lstat((source + "made.c").c_str(), &status));
}

INSTANTIATE_TEST_SUITE_P(Executors, ProductsAndSources, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
