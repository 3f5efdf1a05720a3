/*
 * Libraries on Linux linked as a Mac links them, with each executor: a
 * dynamic library may take in a static one, static libraries may come in
 * any order, the library the project names is the file linked, a library
 * built by another project is found where that project puts it, and a
 * program's run paths serve the libraries it loads too.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <fstream>

using testsupport::ProgramResult;

namespace {

e2e::FixtureTarget Library(std::string const &name, std::string const &product, std::vector<std::string> const &sources, std::string const &settings = "")
{
    e2e::FixtureTarget target;
    target.name = name;
    target.product = product;
    target.sources = sources;
    bool dynamic = product.size() > 3 && product.compare(product.size() - 3, 3, ".so") == 0;
    target.productType = dynamic ? "com.apple.product-type.library.dynamic" : "com.apple.product-type.library.static";
    /* Defaults for what `settings` leaves out. */
    std::vector<std::string> defaults = { "PRODUCT_NAME = \"$(TARGET_NAME)\";" };
    if (dynamic) {
        defaults.insert(defaults.end(), { "EXECUTABLE_PREFIX = lib;", "DYLIB_INSTALL_NAME_BASE = \"@rpath\";" });
    }
    target.settings = settings;
    for (std::string const &setting : defaults) {
        if (settings.find(setting.substr(0, setting.find(' ') + 1)) == std::string::npos) {
            target.settings += " " + setting;
        }
    }
    return target;
}

e2e::FixtureTarget Tool(std::string const &name, std::vector<std::string> const &sources, std::vector<std::string> const &libraries, std::vector<std::string> const &dependencies)
{
    e2e::FixtureTarget target;
    target.name = name;
    target.product = name;
    target.sources = sources;
    target.libraries = libraries;
    target.dependencies = dependencies;
    target.settings = "PRODUCT_NAME = \"$(TARGET_NAME)\"; LD_RUNPATH_SEARCH_PATHS = \"@executable_path\";";
    return target;
}

/* The Libraries project: every target of the tests below. */
e2e::FixtureProject LibrariesProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";

    /* A dynamic library that takes in a static one. */
    project.targets.push_back(Library("core", "libcore.a", { "core.c" }));
    e2e::FixtureTarget wrap = Library("wrap", "libwrap.so", { "wrap.c" });
    wrap.libraries = { "core" };
    wrap.dependencies = { "core" };
    project.targets.push_back(wrap);
    project.targets.push_back(Tool("wrapped", { "wrapped.c" }, { "wrap" }, { "wrap" }));

    /* Static libraries listed before the ones they call. */
    project.targets.push_back(Library("util", "libutil.a", { "util.c" }));
    project.targets.push_back(Tool("ordered", { "ordered.c" }, { "core", "util" }, { "core", "util" }));

    /* A static library beside a shared one of the same name, and a shared
     * one without the "lib" of -l. */
    project.targets.push_back(Library("wren", "libwren.a", { "wren.c" }));
    e2e::FixtureTarget shared = Library("wren_shared", "libwren.so", { "wren.c" }, "PRODUCT_NAME = wren; GCC_PREPROCESSOR_DEFINITIONS = WREN_SHARED;");
    project.targets.push_back(shared);
    project.targets.push_back(Library("plug", "plug.so", { "plug.c" }, "EXECUTABLE_PREFIX = \"\";"));
    project.targets.push_back(Tool("wren_test", { "wren_test.c" }, { "wren" }, { "wren", "wren_shared" }));
    project.targets.push_back(Tool("plugged", { "plugged.c" }, { "plug" }, { "plug" }));

    /* tool -> liba.so -> libb.so, all through @rpath. */
    project.targets.push_back(Library("b", "libb.so", { "b.c" }));
    e2e::FixtureTarget a = Library("a", "liba.so", { "a.c" });
    a.libraries = { "b" };
    a.dependencies = { "b" };
    project.targets.push_back(a);
    project.targets.push_back(Tool("chain", { "chain.c" }, { "a" }, { "a" }));
    return project;
}

std::vector<std::pair<std::string, std::string>> const LibrariesSources = {
    { "core.c", "int core_counter = 40;\nint core_value(void) { return core_counter + 2; }\n" },
    { "wrap.c", "int core_value(void);\nint wrap_value(void) { return core_value(); }\n" },
    { "wrapped.c", "#include <stdio.h>\nint wrap_value(void);\nint main(void) { printf(\"wrapped %d\\n\", wrap_value()); return 0; }\n" },
    { "util.c", "int core_value(void);\nint util_twice(void) { return 2 * core_value(); }\n" },
    { "ordered.c", "#include <stdio.h>\nint util_twice(void);\nint main(void) { printf(\"util %d\\n\", util_twice()); return 0; }\n" },
    { "wren.c",
      "#ifdef WREN_SHARED\nconst char *wren_kind(void) { return \"shared\"; }\n#else\nconst char *wren_kind(void) { return \"static\"; }\n#endif\n" },
    { "plug.c", "int plug_value(void) { return 7; }\n" },
    { "wren_test.c", "#include <stdio.h>\nconst char *wren_kind(void);\nint main(void) { printf(\"wren %s\\n\", wren_kind()); return 0; }\n" },
    { "plugged.c", "#include <stdio.h>\nint plug_value(void);\nint main(void) { printf(\"plug %d\\n\", plug_value()); return 0; }\n" },
    { "b.c", "int b_value(void) { return 5; }\n" },
    { "a.c", "int b_value(void);\nint a_value(void) { return 2 * b_value(); }\n" },
    { "chain.c", "#include <stdio.h>\nint a_value(void);\nint main(void) { printf(\"chain %d\\n\", a_value()); return 0; }\n" },
};

class LinuxLibraries : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::WriteFixture(sandbox.root() + "/Libraries", "Libraries", LibrariesProject(), LibrariesSources);
    }

    /* Builds `target` and runs its product, with no environment: it must
     * find its libraries itself. */
    ProgramResult buildAndRun(std::string const &target)
    {
        return e2e::BuildAndRunFixture(sandbox, "Libraries", target, GetParam());
    }
};

}

TEST_P(LinuxLibraries, DynamicLibraryTakesInAStaticOne)
{
    ProgramResult run = buildAndRun("wrapped");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("wrapped 42\n", run.out);
}

TEST_P(LinuxLibraries, StaticLibrariesInAnyOrder)
{
    ProgramResult run = buildAndRun("ordered");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("util 84\n", run.out);
}

TEST_P(LinuxLibraries, StaticLibraryIsTakenOverASharedOneOfItsName)
{
    ProgramResult run = buildAndRun("wren_test");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("wren static\n", run.out);
}

TEST_P(LinuxLibraries, SharedLibraryWithoutLibInItsName)
{
    ProgramResult run = buildAndRun("plugged");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("plug 7\n", run.out);

    /* The program records the shared object's soname, not where it was
     * built. */
    std::string readelf = testsupport::FindProgram("readelf");
    std::string product = sandbox.product("Release", "plugged");
    if (!readelf.empty() && !product.empty()) {
        std::string dynamic = testsupport::RunProgram(readelf, { "-d", product }).out;
        EXPECT_NE(std::string::npos, dynamic.find("Shared library: [plug.so]")) << dynamic;
    }
}

TEST_P(LinuxLibraries, RunPathsServeTheWholeLoadChain)
{
    ProgramResult run = buildAndRun("chain");
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("chain 10\n", run.out);
}

/* A tool linking a static library of a project of its own, which puts its
 * products in a folder set relative to itself; a stale library of the
 * same name lies where that text would lead from the tool's project. */
TEST_P(LinuxLibraries, ProductOfAnotherProjectIsFoundWhereItIsBuilt)
{
    e2e::FixtureProject external;
    external.settings = "SDKROOT = macosx;";
    external.targets.push_back(Library("ext", "libext.a", { "ext.c" }, "CONFIGURATION_BUILD_DIR = ../bin;"));
    e2e::WriteFixture(sandbox.root() + "/Main/ext", "Ext", external, { { "ext.c", "const char *ext_kind(void) { return \"built\"; }\n" } });

    e2e::FixtureProject main;
    main.settings = "SDKROOT = macosx;";
    e2e::FixtureTarget app = Tool("app", { "app.c" }, {}, {});
    app.remoteLibraries.push_back({ "ext/Ext.xcodeproj", "ext", "libext.a" });
    main.targets.push_back(app);
    e2e::WriteFixture(sandbox.root() + "/Main", "Main", main,
        { { "app.c", "#include <stdio.h>\nconst char *ext_kind(void);\nint main(void) { printf(\"ext %s\\n\", ext_kind()); return 0; }\n" } });

    std::string stale = sandbox.root() + "/bin";
    ASSERT_EQ(0, testsupport::RunProgram("/bin/mkdir", { stale }).status);
    std::ofstream(stale + "/stale.c") << "const char *ext_kind(void) { return \"stale\"; }\n";
    ProgramResult compile = testsupport::RunProgram(testsupport::FindProgram("clang"), { "-c", stale + "/stale.c", "-o", stale + "/stale.o" });
    ASSERT_EQ(0, compile.status) << compile.err;
    ProgramResult archive = testsupport::RunProgram(testsupport::FindProgram("ar"), { "crs", stale + "/libext.a", stale + "/stale.o" });
    ASSERT_EQ(0, archive.status) << archive.err;

    ProgramResult result = sandbox.zendrel({ "-target", "app", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Main");
    ASSERT_EQ(0, result.status) << e2e::Log(result);
    std::string product = sandbox.product("Release", "app");
    ASSERT_FALSE(product.empty());
    ProgramResult run = testsupport::RunProgram("/usr/bin/env", { "-i", product });
    EXPECT_EQ(0, run.status) << run.err;
    EXPECT_EQ("ext built\n", run.out);
    EXPECT_TRUE(std::ifstream(sandbox.root() + "/Main/bin/libext.a").good());
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxLibraries, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
