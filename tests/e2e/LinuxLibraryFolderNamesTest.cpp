/*
 * A library in a folder whose name holds a character that a depfile or a
 * Ninja file treats specially, with each executor: a program links it, and
 * a static library takes it in, for a program that links only that. The
 * library is found by "-l" in a search folder, or named by its path in the
 * Frameworks phase.
 *
 * Under Ninja a second build has nothing to do. A library named by its path
 * is an input of the Ninja statement, written so that Ninja reads it back,
 * and replacing it makes both again; so is one found by "-l", which the
 * link's and the archive step's reports name as Ninja reads them back.
 * Where Ninja cannot read the path back (from a depfile for "-l", from a
 * Ninja file at all for a line break), the step leaves the library out with
 * one warning naming it.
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
    /* How a warning shows it. */
    std::string shown;
    /* Whether Ninja reads a path holding it back from a depfile. */
    bool readable;
    /* Whether a Ninja file can hold a path holding it. */
    bool written;
};

void PrintTo(Folder const &folder, std::ostream *out)
{
    *out << folder.name;
}

/* How the project names the library. */
enum class Naming {
    /* OTHER_LDFLAGS and OTHER_LIBTOOLFLAGS "-lval", found in the folder of
     * LIBRARY_SEARCH_PATHS. */
    Flag,
    /* The Frameworks phase's file reference to the folder's libval.a. */
    Path,
};

void PrintTo(Naming naming, std::ostream *out)
{
    *out << (naming == Naming::Flag ? "Flag" : "Path");
}

/* The text inside the project file's quotes: quotes and backslashes after
 * a backslash. */
std::string ProjectText(std::string const &text)
{
    std::string escaped;
    for (char c : text) {
        if (c == '"' || c == '\\') {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

/* The text of a setting's list of one path: each character that the list
 * reads itself (white space, quotes, backslashes) after a backslash, and
 * the whole in the project file's quotes. */
std::string QuotedListOfOne(std::string const &path)
{
    std::string item;
    for (char c : path) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '"' || c == '\'' || c == '\\') {
            item += '\\';
        }
        item += c;
    }
    return "\"" + ProjectText(item) + "\"";
}

class LinuxLibraryFolderNames : public ::testing::TestWithParam<std::tuple<Folder, Naming, std::string>> {
protected:
    e2e::Sandbox sandbox;
    std::string folder;

    Folder const &param() const { return std::get<0>(GetParam()); }
    Naming naming() const { return std::get<1>(GetParam()); }
    std::string const &executor() const { return std::get<2>(GetParam()); }

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(executor());
        folder = sandbox.root() + "/libs/v" + param().character + "-w";
        ASSERT_EQ(0, testsupport::RunProgram("/bin/mkdir", { "-p", folder }).status);
        library(1);

        e2e::FixtureProject project;
        project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
        e2e::FixtureTarget prog = e2e::ToolTarget("prog", { "main.c" });
        e2e::FixtureTarget packed = e2e::NamedTarget("packed", "com.apple.product-type.library.static", "libpacked.a", { "packed.c" });
        if (naming() == Naming::Flag) {
            std::string search = "LIBRARY_SEARCH_PATHS = " + QuotedListOfOne(folder) + ";";
            prog.settings += " OTHER_LDFLAGS = -lval; " + search;
            packed.settings += " OTHER_LIBTOOLFLAGS = -lval; " + search;
        } else {
            e2e::FileLibrary val { ProjectText(folder + "/libval.a"), "<absolute>" };
            prog.fileLibraries = { val };
            packed.fileLibraries = { val };
        }
        project.targets.push_back(prog);
        project.targets.push_back(packed);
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

    /* The folder as a warning shows it. */
    std::string shownFolder() const
    {
        std::string shown = folder;
        return shown.replace(shown.rfind(param().character), param().character.size(), param().shown);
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
    bool tracked = naming() == Naming::Flag ? param().readable : param().written;
    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("val 1\n", run("prog"));
    EXPECT_EQ("val 1\n", run("user"));

    /* The link and the archive step each say so once, naming the file (a
     * file reference to an absolute path gives it a slash more). */
    std::string log = first.out + first.err;
    std::string named = (naming() == Naming::Path ? "/" : "") + shownFolder() + "/libval.a";
    std::string left = "warning: ninja cannot read the character '" + param().shown + "' of the path '" + named + "' back from a depfile";
    EXPECT_EQ(ninja && !tracked ? 2u : 0u, count(log, left)) << Log(first);
    EXPECT_EQ(ninja && !tracked ? 2u : 0u, count(log, "warning: ninja cannot read")) << Log(first);

    if (ninja) {
        ProgramResult second = build();
        ASSERT_EQ(0, second.status) << Log(second);
        EXPECT_NE(std::string::npos, second.out.find("ninja: no work to do")) << Log(second);
    }

    if (!ninja || tracked) {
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
            Folder { "\"", "DoubleQuote", "\"", false, true },
            Folder { "*", "Star", "*", false, true },
            Folder { ";", "Semicolon", ";", false, true },
            Folder { "'", "Apostrophe", "'", false, true },
            Folder { "&", "Ampersand", "&", false, true },
            Folder { "|", "Bar", "|", false, true },
            Folder { "?", "Question", "?", false, true },
            Folder { "#", "Hash", "#", true, true },
            Folder { "$", "Dollar", "$", true, true },
            Folder { " ", "Blank", " ", true, true },
            Folder { ":", "Colon", ":", true, true },
            Folder { "\\", "Backslash", "\\", true, true },
            Folder { "%", "Percent", "%", true, true },
            Folder { "!", "Exclamation", "!", true, true },
            Folder { "[", "Bracket", "[", true, true },
            Folder { "=", "Equals", "=", true, true },
            Folder { "\t", "Tab", "\\t", false, true },
            Folder { "\r", "CarriageReturn", "\\r", false, false },
            Folder { "\n", "LineFeed", "\\n", false, false }),
        ::testing::Values(Naming::Flag, Naming::Path),
        ::testing::Values("simple", "ninja")),
    [](::testing::TestParamInfo<std::tuple<Folder, Naming, std::string>> const &info) {
        return std::get<0>(info.param).name + (std::get<1>(info.param) == Naming::Flag ? "_Flag_" : "_Path_") + std::get<2>(info.param);
    });
