/*
 * Two settings a project may set that have no Linux effect of their own,
 * built with each executor and dry run. A tool with USE_HEADER_SYMLINKS
 * on includes a header that another target copies into the products'
 * include folder: its compile line searches the header-symlink folder
 * (Xcode's default, "<product>.hdrs" in the temporary folder) and still
 * the include folder, and the tool builds and runs. A static library whose
 * EXPORTED_SYMBOLS_FILE and UNEXPORTED_SYMBOLS_FILE are set says once that
 * its archive cannot apply them, as it does for the same lists given in
 * OTHER_LIBTOOLFLAGS, and still builds; a static library without them
 * says nothing.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <algorithm>
#include <sstream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

std::string const ArchiveWarning = " is left out of the archive of target 'lists': "
                                   "ar keeps every symbol of the members; the link that takes the library in decides what it exports\n";

e2e::FixtureProject SymlinksProject()
{
    e2e::FixtureProject project;
    project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";

    /* Puts its header in the products' include folder. */
    e2e::FixtureTarget headers = e2e::NamedTarget("headers", "com.apple.product-type.library.static", "libheaders.a", { "kit/headers.c" });
    e2e::CopyFilesPhase include;
    include.destination = 16;
    include.path = "include";
    include.files = { "kit/prodhdr.h" };
    headers.copyFiles = { include };

    e2e::FixtureTarget lists = e2e::NamedTarget("lists", "com.apple.product-type.library.static", "liblists.a", { "lists.c" },
        "EXPORTED_SYMBOLS_FILE = exports.txt; UNEXPORTED_SYMBOLS_FILE = unexports.txt;");

    /* Without header maps, which would find the project's header
     * wherever it lies. */
    e2e::FixtureTarget tool = e2e::ToolTarget("symlinked", { "main.c" }, "USE_HEADER_SYMLINKS = YES; USE_HEADERMAP = NO;");
    tool.libraries = { "headers", "lists" };
    tool.dependencies = { "headers", "lists" };
    project.targets = { headers, lists, tool };
    return project;
}

std::vector<std::pair<std::string, std::string>> const SymlinksSources = {
    { "kit/prodhdr.h", "#define PRODUCT_HEADER_VALUE 30\nint headers_value(void);\nint lists_value(void);\n" },
    { "kit/headers.c", "int headers_value(void) { return 8; }\n" },
    { "lists.c", "int lists_value(void) { return 4; }\nint lists_hidden(void) { return 5; }\n" },
    { "exports.txt", "_lists_value\n" },
    { "unexports.txt", "_lists_hidden\n" },
    { "main.c", "#include <stdio.h>\n#include <prodhdr.h>\n"
                "int main(void) { printf(\"symlinked %d\\n\", PRODUCT_HEADER_VALUE + headers_value() + lists_value()); return 0; }\n" },
};

bool EndsWith(std::string const &text, std::string const &end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

/* The words of the lines of `text` that compile main.c. */
std::vector<std::vector<std::string>> MainCompiles(std::string const &text)
{
    std::vector<std::vector<std::string>> compiles;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("main.c") == std::string::npos || line.find(" -c ") == std::string::npos) {
            continue;
        }
        std::istringstream words(line);
        std::vector<std::string> compile;
        for (std::string word; words >> word;) {
            compile.push_back(word);
        }
        compiles.push_back(compile);
    }
    return compiles;
}

class HeaderSymlinksAndSymbolLists : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::WriteFixture(sandbox.root() + "/Symlinks", "Symlinks", SymlinksProject(), SymlinksSources);
    }

    ProgramResult build(std::vector<std::string> const &extra = {}) const
    {
        std::vector<std::string> arguments = { "-target", "symlinked", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return sandbox.zendrel(arguments, "../Symlinks");
    }

    /* The warnings of the static libraries, once each for the one with
     * symbol lists and none for the other, in each planning of `runs`. */
    static void expectListWarnings(std::vector<ProgramResult> const &runs, size_t plannings)
    {
        std::string log;
        for (ProgramResult const &result : runs) {
            log += result.out + result.err;
        }
        EXPECT_EQ(plannings, e2e::Count(log, "warning: -exported_symbols_list exports.txt" + ArchiveWarning)) << log;
        EXPECT_EQ(plannings, e2e::Count(log, "warning: -unexported_symbols_list unexports.txt" + ArchiveWarning)) << log;
        EXPECT_EQ(2 * plannings, e2e::Count(log, "warning: ")) << log;
    }

    void expectRuns() const
    {
        std::string product = sandbox.product("Release", "symlinked");
        ASSERT_FALSE(product.empty());
        ProgramResult ran = testsupport::RunProgram("/usr/bin/env", { "-i", product });
        EXPECT_EQ(0, ran.status) << ran.err;
        EXPECT_EQ("symlinked 42\n", ran.out);
    }
};

}

TEST_P(HeaderSymlinksAndSymbolLists, ToolFindsProductHeaderAndLibraryWarnsOfItsLists)
{
    ProgramResult dry = build({ "-dryrun" });
    ASSERT_EQ(0, dry.status) << Log(dry);
    expectListWarnings({ dry }, 1);
    /* The header-symlink folder is one word, and the include folder after
     * it another. */
    std::vector<std::vector<std::string>> compiles = MainCompiles(dry.out);
    ASSERT_EQ(1u, compiles.size()) << Log(dry);
    std::vector<std::string> const &words = compiles[0];
    EXPECT_EQ(words.end(), std::find(words.begin(), words.end(), "-I")) << Log(dry);
    auto symlinks = std::find_if(words.begin(), words.end(), [](std::string const &word) {
        return word.compare(0, 2, "-I") == 0 && EndsWith(word, "/symlinked.hdrs");
    });
    if (symlinks == words.end() || symlinks + 1 == words.end()) {
        ADD_FAILURE() << "no header-symlink folder before another word\n" << Log(dry);
    } else {
        EXPECT_TRUE(EndsWith(*(symlinks + 1), "/include")) << *(symlinks + 1) << "\n" << Log(dry);
    }

    /* The Ninja files the dry run wrote are current: the build plans
     * nothing again, and so repeats no warning. */
    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    expectListWarnings({ dry, first }, GetParam() == "ninja" ? 1 : 2);
    expectRuns();

    ProgramResult again = build();
    ASSERT_EQ(0, again.status) << Log(again);
    if (GetParam() == "ninja") {
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
    }
    expectRuns();
}

INSTANTIATE_TEST_SUITE_P(Executors, HeaderSymlinksAndSymbolLists, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
