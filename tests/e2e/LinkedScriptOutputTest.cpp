/*
 * What reads a script's output by another path, through a symbolic link
 * to it, follows it as what reads it by its own path does. The project
 * keeps its products in products/, and the links in its folder are made
 * before the first build, so they lead nowhere until the script of the
 * aggregate target gen first puts its output in place: a link to the
 * folder of headers gen declares, named on the header search path; a
 * link beside main.c to the header gen declares, which main.c includes;
 * and a link to the data file gen declares, which the script of B names
 * as its input. When gen puts an older file in place of its output (cp
 * -p), the product follows in the same build, and the build after that
 * does nothing.
 */

#include "ScriptProjectTest.h"

#include <unistd.h>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class LinkedScriptOutput : public e2e::ScriptProjectTest {
};

/* One way of reading gen's output through a link. */
struct LinkedForm {
    char const *label;
    /* gen's declared output, below the products folder. */
    std::string output;
    /* The link in the project's folder and what it holds: a path
     * relative to the project's folder, made absolute when it begins
     * with "/". */
    std::string link;
    std::string target;
    /* p's settings. */
    std::string settings;
    /* Whether the script of B reads the value through the link into
     * products/b.txt; otherwise p prints it. */
    bool readByScript;
};

}

TEST_P(LinkedScriptOutput, OlderFileReadThroughALinkIsFollowed)
{
    std::vector<LinkedForm> const forms = {
        { "a linked folder on the header search path", "inc", "linkinc", "/products/inc", "HEADER_SEARCH_PATHS = \"$(SRCROOT)/linkinc\";", false },
        { "a file link beside the source", "inc/gen.h", "gen.h", "products/inc/gen.h", "", false },
        { "a file link a script names as its input", "inc/gen.h", "data.txt", "products/inc/gen.h", "", true },
    };

    for (LinkedForm const &form : forms) {
        SCOPED_TRACE(form.label);
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" }, form.settings);
        e2e::FixtureProject project;
        project.settings = "CONFIGURATION_BUILD_DIR = products;";
        project.targets = { e2e::ScriptTarget("gen", "sh $SRCROOT/gen.sh", { "$(SRCROOT)/value.txt" }, { "$(BUILT_PRODUCTS_DIR)/" + form.output }) };
        if (form.readByScript) {
            project.targets.push_back(e2e::ScriptTarget("B", "sh $SRCROOT/b.sh", { "$(SRCROOT)/" + form.link },
                { "$(BUILT_PRODUCTS_DIR)/b.txt" }, { "gen" }));
            tool.dependencies = { "B" };
        } else {
            tool.dependencies = { "gen" };
        }
        project.targets.push_back(tool);
        ASSERT_NO_FATAL_FAILURE(write(project, {
            { "value.txt", "1\n" },
            { "gen.sh", "set -e\nv=$(cat \"$SRCROOT/value.txt\")\nmkdir -p \"$BUILT_PRODUCTS_DIR/inc\"\ncp -p \"$SRCROOT/headers/$v.h\" \"$BUILT_PRODUCTS_DIR/inc/gen.h\"\n" },
            { "b.sh", "sed -n 's/#define VALUE //p' \"$SCRIPT_INPUT_FILE_0\" > \"$SCRIPT_OUTPUT_FILE_0\"\n" },
            { "main.c", form.readByScript ? "int main(void) { return 0; }\n" : "#include <stdio.h>\n#include \"gen.h\"\nint main(void) { printf(\"%d\\n\", VALUE); return 0; }\n" },
            { "headers/1.h", "#define VALUE 1\n" },
            { "headers/2.h", "#define VALUE 2\n" },
        }));
        std::string target = form.target[0] == '/' ? folder + form.target : form.target;
        ASSERT_EQ(0, symlink(target.c_str(), (folder + "/" + form.link).c_str())) << form.link;
        /* The header of the second value is the older of the two. */
        ASSERT_EQ(0, testsupport::RunProgram("/bin/sh", { "-c", "touch -d '2021-01-01' \"$0/headers/1.h\" && touch -d '2020-01-01' \"$0/headers/2.h\"", folder }).status);
        std::string const product = folder + "/products/p";
        auto value = [&]() {
            return form.readByScript ? e2e::ReadFile(folder + "/products/b.txt") : testsupport::RunProgram(product, {}).out;
        };

        ProgramResult first = build();
        ASSERT_EQ(0, first.status) << Log(first);
        EXPECT_EQ("1\n", value()) << Log(first);

        /* gen runs and leaves its output as it was: nothing reads it again. */
        e2e::WriteNewer(folder + "/value.txt", "1\n", product);
        ProgramResult same = build();
        ASSERT_EQ(0, same.status) << Log(same);
        EXPECT_EQ("1\n", value()) << Log(same);
        if (ninja()) {
            EXPECT_EQ(std::vector<std::string>(), e2e::ReadingSteps(same.out)) << Log(same);
        }

        /* It puts the older file in place: followed in the same build. */
        e2e::WriteNewer(folder + "/value.txt", "2\n", product);
        ProgramResult changed = build();
        ASSERT_EQ(0, changed.status) << Log(changed);
        EXPECT_EQ("2\n", value()) << Log(changed);

        ProgramResult again = build();
        EXPECT_EQ("2\n", value()) << Log(again);
        if (ninja()) {
            e2e::ExpectNinjaNoWork(again);
        } else {
            ASSERT_EQ(0, again.status) << Log(again);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, LinkedScriptOutput, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
