/*
 * What a link or an archive reads decides when it runs again: a library
 * another target makes, named by "-l" alone (and found in the products
 * folder, which every link searches), relinks the program and re-archives
 * the static library taking it in once its source changes; an outside
 * archive that gains a member is taken in again. And a product spelled
 * with "//" is the one file however the flags or a script phase name it,
 * also after the Ninja files are written again.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <fstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

e2e::FixtureTarget Target(std::string const &name, std::string const &product, std::string const &productType, std::vector<std::string> const &sources, std::string const &settings)
{
    return e2e::NamedTarget(name, productType, product, sources, settings);
}

char const StaticLibrary[] = "com.apple.product-type.library.static";
char const Tool[] = "com.apple.product-type.tool";

/* other (libother.a); app links it by -lother alone, its Frameworks phase
 * empty; bundle takes it in by -lother; user links bundle; joined and
 * apart take it in by "-lother" and "-l other" found in the products
 * folder alone, and joined_user and apart_user link them. ext is an
 * archive of no target, which packed takes in by -lext. */
e2e::FixtureProject InputsProject(std::string const &external)
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
    project.targets.push_back(Target("other", "libother.a", StaticLibrary, { "other.c" }, ""));

    e2e::FixtureTarget app = Target("app", "app", Tool, { "app.c" }, "OTHER_LDFLAGS = \"-lother\";");
    app.dependencies = { "other" };
    project.targets.push_back(app);

    e2e::FixtureTarget bundle = Target("bundle", "libbundle.a", StaticLibrary, { "bundle.c" },
        "OTHER_LIBTOOLFLAGS = \"-lother\"; LIBRARY_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)\";");
    bundle.dependencies = { "other" };
    project.targets.push_back(bundle);
    e2e::FixtureTarget user = Target("user", "user", Tool, { "app.c" }, "");
    user.libraries = { "bundle" };
    user.dependencies = { "bundle" };
    project.targets.push_back(user);
    for (std::string const form : { "joined", "apart" }) {
        e2e::FixtureTarget library = Target(form, "lib" + form + ".a", StaticLibrary, { "bundle.c" },
            std::string("OTHER_LIBTOOLFLAGS = \"") + (form == "joined" ? "-lother" : "-l other") + "\";");
        library.dependencies = { "other" };
        project.targets.push_back(library);
        e2e::FixtureTarget tool = Target(form + "_user", form + "_user", Tool, { "app.c" }, "");
        tool.libraries = { form };
        tool.dependencies = { form };
        project.targets.push_back(tool);
    }

    project.targets.push_back(Target("packed", "libpacked.a", StaticLibrary, { "bundle.c" },
        "OTHER_LIBTOOLFLAGS = \"-lext\"; LIBRARY_SEARCH_PATHS = \"" + external + "\";"));
    e2e::FixtureTarget unpacker = Target("unpacker", "unpacker", Tool, { "unpacker.c" }, "");
    unpacker.libraries = { "packed" };
    unpacker.dependencies = { "packed" };
    project.targets.push_back(unpacker);
    return project;
}

std::string Other(int value)
{
    return "int other_value(void) { return " + std::to_string(value) + "; }\n";
}

class LinuxLinkInputs : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string external;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        external = sandbox.root() + "/ext";
        e2e::WriteFixture(sandbox.root() + "/Inputs", "Inputs", InputsProject(external), {
            { "other.c", Other(1) },
            { "app.c", "#include <stdio.h>\nint other_value(void);\nint main(void) { printf(\"other %d\\n\", other_value()); return 0; }\n" },
            { "bundle.c", "int bundle_value(void) { return 0; }\n" },
            { "unpacker.c", "#include <stdio.h>\nint ext_one(void);\nint main(void) { printf(\"ext %d\\n\", ext_one()); return 0; }\n" },
        });
    }

    ProgramResult build(std::string const &target)
    {
        return sandbox.zendrel({ "-target", target, "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../Inputs");
    }

    ProgramResult run(std::string const &target)
    {
        std::string product = sandbox.product("Release", target);
        return product.empty() ? ProgramResult() : testsupport::RunProgram("/usr/bin/env", { "-i", product });
    }

    /* An archive of external made of one object per source. */
    void archive(std::string const &mode, std::vector<std::pair<std::string, std::string>> const &sources)
    {
        ASSERT_EQ(0, testsupport::RunProgram("/bin/mkdir", { "-p", external }).status);
        for (auto const &source : sources) {
            std::string path = external + "/" + source.first;
            std::ofstream(path + ".c") << source.second;
            ProgramResult compile = testsupport::RunProgram(testsupport::FindProgram("clang"), { "-c", path + ".c", "-o", path + ".o" });
            ASSERT_EQ(0, compile.status) << compile.err;
            ProgramResult added = testsupport::RunProgram(testsupport::FindProgram("ar"), { mode, external + "/libext.a", path + ".o" });
            ASSERT_EQ(0, added.status) << added.err;
        }
    }

    /* Builds `target`, changes other.c and builds it again: the product
     * runs the new code, and a Ninja build after that has nothing to do. */
    void expectRebuiltAfterOtherChanges(std::string const &target)
    {
        ProgramResult first = build(target);
        ASSERT_EQ(0, first.status) << Log(first);
        EXPECT_EQ("other 1\n", run(target).out);

        sandbox.write("../Inputs/other.c", Other(2));
        ProgramResult second = build(target);
        ASSERT_EQ(0, second.status) << Log(second);
        EXPECT_EQ("other 2\n", run(target).out) << Log(second);

        if (GetParam() == "ninja") {
            ProgramResult third = build(target);
            ASSERT_EQ(0, third.status) << Log(third);
            EXPECT_NE(std::string::npos, third.out.find("ninja: no work to do")) << Log(third);
        }
    }
};

}

/* Also: "-l" of a sibling's product links with an empty Frameworks phase. */
TEST_P(LinuxLinkInputs, ProgramLinkingASiblingByNameIsLinkedAgain)
{
    expectRebuiltAfterOtherChanges("app");
}

TEST_P(LinuxLinkInputs, StaticLibraryTakingInASiblingByNameIsArchivedAgain)
{
    expectRebuiltAfterOtherChanges("user");
}

/* The archive step searches the products folder, as a link does. */
TEST_P(LinuxLinkInputs, StaticLibraryFindsASiblingByNameInTheProductsFolder)
{
    expectRebuiltAfterOtherChanges("joined_user");
}

TEST_P(LinuxLinkInputs, StaticLibraryFindsASiblingByNameWrittenApart)
{
    expectRebuiltAfterOtherChanges("apart_user");
}

TEST_P(LinuxLinkInputs, OutsideArchiveThatGainsAMemberIsTakenInAgain)
{
    archive("crs", { { "zero", "int ext_zero(void) { return 0; }\n" } });
    sandbox.write("../Inputs/unpacker.c", "#include <stdio.h>\nint ext_zero(void);\nint main(void) { printf(\"ext %d\\n\", ext_zero()); return 0; }\n");
    ProgramResult first = build("unpacker");
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("ext 0\n", run("unpacker").out);

    ASSERT_EQ(0, testsupport::RunProgram("/bin/sleep", { "1" }).status);
    archive("q", { { "one", "int ext_one(void) { return 1; }\n" } });
    sandbox.write("../Inputs/unpacker.c", "#include <stdio.h>\nint ext_one(void);\nint main(void) { printf(\"ext %d\\n\", ext_one()); return 0; }\n");
    ProgramResult second = build("unpacker");
    ASSERT_EQ(0, second.status) << Log(second);
    EXPECT_EQ("ext 1\n", run("unpacker").out);
}

/* The linker reads the object of link-time optimisation from a temporary
 * file that is gone once it ends: no input of the next build. */
TEST_P(LinuxLinkInputs, LinkTimeOptimisedProgramComesUpToDate)
{
    if (GetParam() != "ninja") {
        GTEST_SKIP() << "only Ninja keeps what a link read";
    }
    for (int n = 0; n < 2; ++n) {
        ProgramResult result = sandbox.zendrel({ "-target", "app", "-sdk", e2e::BuildSDK, "-executor", "ninja", "LLVM_LTO=YES" }, "../Inputs");
        ASSERT_EQ(0, result.status) << Log(result);
        if (n == 1) {
            EXPECT_NE(std::string::npos, result.out.find("ninja: no work to do")) << Log(result);
        }
    }
    EXPECT_EQ("other 1\n", run("app").out);
}

INSTANTIATE_TEST_SUITE_P(Executors, LinuxLinkInputs, ::testing::Values("simple", "ninja"));

namespace {

/* lib (liblib.a) and a target reading it through a path spelled with
 * "//": built, built again, the project touched, built once more. */
class LinuxDoubledSlash : public ::testing::TestWithParam<std::string> {
};

}

TEST_P(LinuxDoubledSlash, ProductSpelledWithADoubledSlashStaysOneFile)
{
    ZENDREL_REQUIRE_BUILD_PROGRAMS("ninja");
    e2e::Sandbox sandbox;
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx;";
    project.targets.push_back(Target("lib", "liblib.a", StaticLibrary, { "lib.c" }, ""));
    std::string const path = "$(BUILT_PRODUCTS_DIR)//liblib.a";
    e2e::FixtureTarget reader;
    if (GetParam() == "force_load") {
        reader = Target("reader", "reader", Tool, { "main.c" }, "OTHER_LDFLAGS = \"-force_load " + path + "\";");
    } else if (GetParam() == "ldflags") {
        reader = Target("reader", "reader", Tool, { "main.c" }, "OTHER_LDFLAGS = \"" + path + "\";");
    } else if (GetParam() == "libtoolflags") {
        reader = Target("reader", "libreader.a", StaticLibrary, { "main.c" }, "OTHER_LIBTOOLFLAGS = \"" + path + "\";");
    } else {
        reader = Target("reader", "reader", Tool, { "main.c" }, "OTHER_LDFLAGS = \"-llib\";");
        reader.script = "echo script";
        reader.scriptInputs = { path };
    }
    reader.dependencies = { "lib" };
    project.targets.push_back(reader);
    e2e::WriteFixture(sandbox.root() + "/Slash", "Slash", project, {
        { "lib.c", "int lib_value(void) { return 3; }\n" },
        { "main.c", "#include <stdio.h>\nint lib_value(void);\nint main(void) { printf(\"lib %d\\n\", lib_value()); return 0; }\n" },
    });

    for (std::string const step : { "build", "again", "touched" }) {
        SCOPED_TRACE(step);
        if (step == "touched") {
            ASSERT_EQ(0, testsupport::RunProgram("/usr/bin/touch", { sandbox.root() + "/Slash/Slash.xcodeproj/project.pbxproj" }).status);
        }
        ProgramResult result = sandbox.zendrel({ "-target", "reader", "-sdk", e2e::BuildSDK, "-executor", "ninja" }, "../Slash");
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(std::string::npos, result.out.find("multiple rules")) << Log(result);
    }
    if (GetParam() != "libtoolflags") {
        std::string product = sandbox.product("Release", "reader");
        ASSERT_FALSE(product.empty());
        EXPECT_EQ("lib 3\n", testsupport::RunProgram("/usr/bin/env", { "-i", product }).out);
    }
}

INSTANTIATE_TEST_SUITE_P(Forms, LinuxDoubledSlash, ::testing::Values("force_load", "ldflags", "libtoolflags", "script_input"));
