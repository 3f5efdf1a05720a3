/*
 * Files in a build folder that nothing of this build can make. A library
 * another project put into a shared products folder, and a library and a
 * text checked in to a folder the project also builds into, are ordinary
 * inputs: the build after the one that did the work has nothing to do
 * under Ninja, and a changed library or text is linked or copied by the
 * next build.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <chrono>
#include <fstream>
#include <thread>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class BuildFolderInputs : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override { ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam()); }

    ProgramResult build(std::string const &name, std::vector<std::string> const &target) const
    {
        std::vector<std::string> arguments = target;
        arguments.insert(arguments.end(), { "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() });
        return sandbox.zendrel(arguments, "../" + name);
    }

    /* Runs `command` in the shell, in `folder`, until `path` is newer than
     * `than` (a change within one tick of the clock would look older to
     * anything that goes by time). */
    static void makeNewer(std::string const &folder, std::string const &command, std::string const &path, std::string const &than)
    {
        long long before = e2e::ModificationTime(than);
        do {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            ProgramResult made = testsupport::RunProgram("/bin/sh", { "-c", "cd '" + folder + "' && " + command });
            ASSERT_EQ(0, made.status) << Log(made);
        } while (e2e::ModificationTime(path) <= before);
    }

    static std::string run(std::string const &program)
    {
        return testsupport::RunProgram(program, {}).out;
    }
};

std::string const PrintsValue = "#include <stdio.h>\nint value(void);\nint main(void) { printf(\"%d\\n\", value()); return 0; }\n";

std::string ValueSource(int value)
{
    return "int value(void) { return " + std::to_string(value) + "; }\n";
}

/* Projects A and B build into one products folder beside them. A makes
 * liba.a; B's tool tl links it through that folder, and B's aggregate
 * post, depending on tl, runs a script on tl. */
TEST_P(BuildFolderInputs, ALibraryAnotherProjectPutIntoASharedProductsFolder)
{
    std::string const shared = "CONFIGURATION_BUILD_DIR = \"$(SRCROOT)/../build/$(CONFIGURATION)\";";

    e2e::FixtureProject a;
    a.settings = shared;
    a.targets = { e2e::NamedTarget("a", "com.apple.product-type.library.static", "liba.a", { "value.c" }) };
    e2e::WriteFixture(sandbox.root() + "/A", "A", a, { { "value.c", ValueSource(1) } });

    e2e::FixtureProject b;
    b.settings = shared;
    e2e::FixtureTarget tool = e2e::ToolTarget("tl", { "main.c" });
    tool.fileLibraries = { { "liba.a", "BUILT_PRODUCTS_DIR" } };
    e2e::FixtureTarget post;
    post.name = "post";
    post.productType = "";
    post.dependencies = { "tl" };
    post.script = "cp $SCRIPT_INPUT_FILE_0 $SCRIPT_OUTPUT_FILE_0";
    post.scriptInputs = { "$(BUILT_PRODUCTS_DIR)/tl" };
    post.scriptOutputs = { "$(DERIVED_FILE_DIR)/deployed" };
    b.targets = { tool, post };
    e2e::WriteFixture(sandbox.root() + "/B", "B", b, { { "main.c", PrintsValue } });

    ProgramResult library = build("A", { "-target", "a" });
    ASSERT_EQ(0, library.status) << Log(library);
    ProgramResult first = build("B", { "-alltargets" });
    ASSERT_EQ(0, first.status) << Log(first);
    std::string tl = sandbox.root() + "/build/Debug/tl";
    EXPECT_EQ("1\n", run(tl)) << Log(first);
    e2e::ExpectNoWorkUnder(GetParam(), build("B", { "-alltargets" }));

    /* A builds a new library: B links it. */
    std::string built = sandbox.root() + "/build/Debug/liba.a";
    std::string const rebuild = "printf 'int value(void) { return 2; }\\n' > value.c && touch value.c";
    makeNewer(sandbox.root() + "/A", rebuild, sandbox.root() + "/A/value.c", built);
    ProgramResult again = build("A", { "-target", "a" });
    ASSERT_EQ(0, again.status) << Log(again);
    ASSERT_GT(e2e::ModificationTime(built), e2e::ModificationTime(tl)) << Log(again);
    ProgramResult relinked = build("B", { "-alltargets" });
    ASSERT_EQ(0, relinked.status) << Log(relinked);
    EXPECT_EQ("2\n", run(tl)) << Log(relinked);
    e2e::ExpectNoWorkUnder(GetParam(), build("B", { "-alltargets" }));
}

/* P builds into lib/ of its own folder, where it keeps a prebuilt
 * libpre.a (in tl's Frameworks phase) and readme.txt (in a Copy Files
 * phase) as its own files. tl depends on gen, whose script runs first. */
TEST_P(BuildFolderInputs, FilesKeptInABuildFolderInsideTheSources)
{
    e2e::FixtureProject p;
    p.settings = "CONFIGURATION_BUILD_DIR = \"$(SRCROOT)/lib\";";
    e2e::FixtureTarget gen;
    gen.name = "gen";
    gen.productType = "";
    gen.script = "cp $SCRIPT_INPUT_FILE_0 $SCRIPT_OUTPUT_FILE_0";
    gen.scriptInputs = { "$(SRCROOT)/page.txt" };
    gen.scriptOutputs = { "$(DERIVED_FILE_DIR)/page.txt" };
    e2e::FixtureTarget tool = e2e::ToolTarget("tl", { "main.c" });
    tool.dependencies = { "gen" };
    tool.fileLibraries = { { "lib/libpre.a", "<group>" } };
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.path = "out";
    copy.files = { "lib/readme.txt" };
    tool.copyFiles = { copy };
    p.targets = { gen, tool };
    std::string folder = sandbox.root() + "/P";
    e2e::WriteFixture(folder, "P", p, {
        { "main.c", PrintsValue },
        { "page.txt", "page\n" },
        { "pre/value.c", ValueSource(1) },
        { "lib/readme.txt", "one\n" },
    });
    std::string const archive = "clang -c pre/value.c -o pre/value.o && ar rcs lib/libpre.a pre/value.o";
    ProgramResult archived = testsupport::RunProgram("/bin/sh", { "-c", "cd '" + folder + "' && " + archive });
    ASSERT_EQ(0, archived.status) << Log(archived);

    ProgramResult first = build("P", { "-target", "tl" });
    ASSERT_EQ(0, first.status) << Log(first);
    std::string tl = folder + "/lib/tl";
    std::string copied = folder + "/lib/out/readme.txt";
    EXPECT_EQ("1\n", run(tl)) << Log(first);
    EXPECT_EQ("one\n", e2e::ReadFile(copied)) << Log(first);
    e2e::ExpectNoWorkUnder(GetParam(), build("P", { "-target", "tl" }));

    /* A new prebuilt library is linked, a changed text copied. */
    makeNewer(folder, "printf 'int value(void) { return 2; }\\n' > pre/value.c && " + archive, folder + "/lib/libpre.a", tl);
    makeNewer(folder, "printf 'two\\n' > lib/readme.txt", folder + "/lib/readme.txt", copied);
    ProgramResult changed = build("P", { "-target", "tl" });
    ASSERT_EQ(0, changed.status) << Log(changed);
    EXPECT_EQ("2\n", run(tl)) << Log(changed);
    EXPECT_EQ("two\n", e2e::ReadFile(copied)) << Log(changed);
    e2e::ExpectNoWorkUnder(GetParam(), build("P", { "-target", "tl" }));
}

INSTANTIATE_TEST_SUITE_P(Executors, BuildFolderInputs, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

}
