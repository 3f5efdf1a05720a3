/*
 * A library found by "-l" in a search folder whose name holds a character
 * that a depfile treats specially, with each executor: a program links it,
 * and a static library takes it in, for a program that links only that.
 * Under Ninja a second build has nothing to do: the link's and the archive
 * step's reports name the library as Ninja reads it back, so replacing the
 * library makes both again; or, where Ninja cannot read such a path back
 * from a depfile at all, the report leaves it out with one warning naming
 * it.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <fstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

struct Folder {
    /* The character in the folder's name, and the name's suffix for the
     * test (gtest names allow letters and digits alone). */
    std::string character;
    std::string name;
    /* Whether Ninja reads a path holding it back from a depfile. */
    bool readable;
};

void PrintTo(Folder const &folder, std::ostream *out)
{
    *out << folder.name;
}

/* The text of a setting's list of one path: each character that the list
 * reads itself (blanks, quotes, backslashes) after a backslash, and the
 * whole in the project file's quotes. */
std::string QuotedListOfOne(std::string const &path)
{
    std::string item;
    for (char c : path) {
        if (c == ' ' || c == '"' || c == '\'' || c == '\\') {
            item += '\\';
        }
        item += c;
    }
    std::string quoted = "\"";
    for (char c : item) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

class LinuxLibraryFolderNames : public ::testing::TestWithParam<std::tuple<Folder, std::string>> {
protected:
    e2e::Sandbox sandbox;
    std::string folder;

    Folder const &param() const { return std::get<0>(GetParam()); }
    std::string const &executor() const { return std::get<1>(GetParam()); }

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(executor());
        folder = sandbox.root() + "/libs/v" + param().character + "-w";
        ASSERT_EQ(0, testsupport::RunProgram("/bin/mkdir", { "-p", folder }).status);
        library(1);

        std::string search = "LIBRARY_SEARCH_PATHS = " + QuotedListOfOne(folder) + ";";
        e2e::FixtureProject project;
        project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
        project.targets.push_back(e2e::ToolTarget("prog", { "main.c" }, "OTHER_LDFLAGS = -lval; " + search));
        project.targets.push_back(e2e::NamedTarget("packed", "com.apple.product-type.library.static", "libpacked.a", { "packed.c" },
            "OTHER_LIBTOOLFLAGS = -lval; " + search));
        e2e::FixtureTarget user = e2e::ToolTarget("user", { "main.c" });
        user.libraries = { "packed" };
        user.dependencies = { "packed" };
        project.targets.push_back(user);
        e2e::WriteFixture(sandbox.root() + "/Folders", "Folders", project, {
            { "main.c", "#include <stdio.h>\nint val(void);\nint main(void) { printf(\"val %d\\n\", val()); return 0; }\n" },
            { "packed.c", "int packed(void) { return 0; }\n" },
        });
    }

    /* libval.a of the folder, made afresh elsewhere and moved into place,
     * whose val() gives `value`. */
    void library(int value)
    {
        std::string source = sandbox.root() + "/val.c";
        std::ofstream(source) << "int val(void) { return " << value << "; }\n";
        std::string object = sandbox.root() + "/val.o";
        ProgramResult compile = testsupport::RunProgram(testsupport::FindProgram("clang"), { "-c", source, "-o", object });
        ASSERT_EQ(0, compile.status) << compile.err;
        std::string made = sandbox.root() + "/libval.a";
        ASSERT_EQ(0, testsupport::RunProgram("/bin/rm", { "-f", made }).status);
        ProgramResult archived = testsupport::RunProgram(testsupport::FindProgram("ar"), { "crs", made, object });
        ASSERT_EQ(0, archived.status) << archived.err;
        ASSERT_EQ(0, testsupport::RunProgram("/bin/mv", { "-f", made, folder + "/libval.a" }).status);
    }

    ProgramResult build() const
    {
        return sandbox.zendrel({ "-target", "prog", "-target", "user", "-sdk", e2e::BuildSDK, "-executor", executor() }, "../Folders");
    }

    std::string run(std::string const &name) const
    {
        std::string product = sandbox.product("Release", name);
        return product.empty() ? std::string() : testsupport::RunProgram("/usr/bin/env", { "-i", product }).out;
    }

    size_t count(std::string const &text, std::string const &part) const
    {
        size_t found = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    }
};

}

TEST_P(LinuxLibraryFolderNames, LinkAndArchiveComeUpToDateAndTakeAReplacedLibrary)
{
    bool ninja = executor() == "ninja";
    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("val 1\n", run("prog"));
    EXPECT_EQ("val 1\n", run("user"));

    /* The link and the archive step each say so once, naming the file. */
    std::string log = first.out + first.err;
    std::string left = "warning: ninja cannot read the character '" + param().character + "' of the path '" + folder + "/libval.a' back from a depfile";
    EXPECT_EQ(ninja && !param().readable ? 2u : 0u, count(log, left)) << Log(first);
    EXPECT_EQ(ninja && !param().readable ? 2u : 0u, count(log, "warning: ninja cannot read")) << Log(first);

    if (ninja) {
        ProgramResult second = build();
        ASSERT_EQ(0, second.status) << Log(second);
        EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do")) << Log(second);
    }

    if (!ninja || param().readable) {
        library(2);
        ProgramResult replaced = build();
        ASSERT_EQ(0, replaced.status) << Log(replaced);
        EXPECT_EQ("val 2\n", run("prog")) << Log(replaced);
        EXPECT_EQ("val 2\n", run("user")) << Log(replaced);
    }
}

INSTANTIATE_TEST_SUITE_P(Characters, LinuxLibraryFolderNames,
    ::testing::Combine(
        ::testing::Values(
            Folder { "\"", "DoubleQuote", false },
            Folder { "*", "Star", false },
            Folder { ";", "Semicolon", false },
            Folder { "'", "Apostrophe", false },
            Folder { "&", "Ampersand", false },
            Folder { "|", "Bar", false },
            Folder { "?", "Question", false },
            Folder { "#", "Hash", true },
            Folder { "$", "Dollar", true },
            Folder { " ", "Blank", true },
            Folder { ":", "Colon", true },
            Folder { "\\", "Backslash", true },
            Folder { "%", "Percent", true },
            Folder { "!", "Exclamation", true },
            Folder { "[", "Bracket", true },
            Folder { "=", "Equals", true }),
        ::testing::Values("simple", "ninja")),
    [](::testing::TestParamInfo<std::tuple<Folder, std::string>> const &info) {
        return std::get<0>(info.param).name + "_" + std::get<1>(info.param);
    });
