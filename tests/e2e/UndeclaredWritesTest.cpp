/*
 * Files that a Run Script phase or an external build tool writes without
 * declaring them, read by a later step: a library a dependency's script
 * or make rebuilds, a header an earlier script of the same target or a
 * dependency's script writes, a file of the project in its products
 * folder, a folder, a source. The writers write a file only when its
 * contents change, as generators do. An edit reaches the product in the
 * build that follows it, and under Ninja the build after that runs no
 * compile, link or copy: nothing it reads has changed.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <unistd.h>

#include <iostream>

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* Replaces the file named by its argument with standard input when they
 * differ, so that its time says when its contents last changed. The new
 * text is put together outside the file's folder, which changes only when
 * the file does. */
std::string const Update =
    "mkdir -p \"$(dirname \"$1\")\"\n"
    "new=$(mktemp)\n"
    "cat > \"$new\"\n"
    "if cmp -s \"$new\" \"$1\"; then rm \"$new\"; else mv \"$new\" \"$1\"; fi\n";

/* Rebuilds libw.a of the products folder from w.c when w.c is not what it
 * was last built from. */
std::string const ArchiveW =
    "set -e\n"
    "if ! cmp -s \"$SRCROOT/w.c\" \"$TARGET_TEMP_DIR/w.c\"; then\n"
    "    mkdir -p \"$TARGET_TEMP_DIR\" \"$BUILT_PRODUCTS_DIR\"\n"
    "    clang -c \"$SRCROOT/w.c\" -o \"$TARGET_TEMP_DIR/w.o\"\n"
    "    rm -f \"$BUILT_PRODUCTS_DIR/libw.a\"\n"
    "    ar rcs \"$BUILT_PRODUCTS_DIR/libw.a\" \"$TARGET_TEMP_DIR/w.o\"\n"
    "    cp \"$SRCROOT/w.c\" \"$TARGET_TEMP_DIR/w.c\"\n"
    "fi\n";

/* The same for make, which is given the build settings in its
 * environment. */
std::string const MakeW =
    "build: $(BUILT_PRODUCTS_DIR)/libw.a\n"
    "$(BUILT_PRODUCTS_DIR)/libw.a: w.c\n"
    "\tmkdir -p $(TARGET_TEMP_DIR) $(BUILT_PRODUCTS_DIR)\n"
    "\tclang -c w.c -o $(TARGET_TEMP_DIR)/w.o\n"
    "\trm -f $@ && ar rcs $@ $(TARGET_TEMP_DIR)/w.o\n"
    ".PHONY: build\n";

std::string const PrintsValue = "#include <stdio.h>\nint value(void);\nint main(void) { printf(\"%d\\n\", value()); return 0; }\n";

std::string ValueSource(int value)
{
    return "int value(void) { return " + std::to_string(value) + "; }\n";
}

/* Prints the number `name` of the header `header` defines. */
std::string PrintsMacro(std::string const &header, std::string const &name)
{
    return "#include <stdio.h>\n#include \"" + header + "\"\nint main(void) { printf(\"%d\\n\", " + name + "); return 0; }\n";
}

/* The aggregate target `name`, whose one Run Script phase runs the file
 * `script` of the project's folder and declares nothing. */
e2e::FixtureTarget Writer(std::string const &name, std::string const &script)
{
    e2e::FixtureTarget writer;
    writer.name = name;
    writer.productType = "";
    writer.script = "sh $SRCROOT/" + script;
    return writer;
}

/* A Copy Files phase to "share" of the products folder. */
e2e::CopyFilesPhase CopyToShare(e2e::PhaseFile const &file)
{
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.path = "share";
    copy.files = { file };
    return copy;
}

struct Case {
    char const *label;
    e2e::FixtureProject project;
    /* The project's files besides its project file and update.sh. */
    std::vector<std::pair<std::string, std::string>> files;
    /* The product of p, relative to the products folder: a program, whose
     * output is checked, or a copied file, whose contents are. */
    std::string product;
    bool program;
    /* The products folder relative to the project's; derived data when
     * empty. */
    std::string productsFolder;
    /* The file of the project the edit replaces, and its new contents. */
    std::string edited;
    std::string edit;
    /* What the product gives before the edit and after it. */
    std::string before;
    std::string after;
};

class UndeclaredWrites : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override { ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam()); }

    ProgramResult build() const
    {
        return sandbox.zendrel({ "-target", "p", "-configuration", "Debug", "-sdk", e2e::BuildSDK, "-executor", GetParam() }, "../P");
    }


    /* The product of `c`, built in the project folder `folder`. */
    std::string productPath(Case const &c, std::string const &folder) const
    {
        return c.productsFolder.empty() ? sandbox.product("Debug", c.product) : folder + "/" + c.productsFolder + "/" + c.product;
    }

    /* What the product of `c` gives: a program's output, a file's contents. */
    std::string productValue(Case const &c, std::string const &folder) const
    {
        std::string path = productPath(c, folder);
        if (path.empty()) {
            return std::string();
        }
        return c.program ? testsupport::RunProgram(path, {}).out : e2e::ReadFile(path);
    }

    /* Builds `c` from a fresh build folder, edits it, and builds it twice. */
    void check(Case const &c) const
    {
        std::string folder = sandbox.root() + "/P";
        ASSERT_EQ(0, testsupport::RunProgram("/bin/rm", { "-rf", folder }).status);
        sandbox.removeDerivedData();
        std::vector<std::pair<std::string, std::string>> files = c.files;
        files.emplace_back("update.sh", Update);
        e2e::WriteFixture(folder, "P", c.project, files);

        ProgramResult first = build();
        ASSERT_EQ(0, first.status) << Log(first);
        EXPECT_EQ(c.before, productValue(c, folder)) << Log(first);

        /* The writers take the edit, and p its result, in the next build. */
        e2e::WriteNewer(folder + "/" + c.edited, c.edit, productPath(c, folder));
        ProgramResult edited = build();
        ASSERT_EQ(0, edited.status) << Log(edited);
        EXPECT_EQ(c.after, productValue(c, folder)) << Log(edited);

        /* The writers change nothing now: what reads their files is current. */
        ProgramResult again = build();
        ASSERT_EQ(0, again.status) << Log(again);
        EXPECT_EQ(c.after, productValue(c, folder)) << Log(again);
        if (GetParam() == "ninja") {
            EXPECT_EQ(std::vector<std::string>(), e2e::ReadingSteps(again.out)) << Log(again);
        }
    }
};

}

TEST_P(UndeclaredWrites, ReadersUseWhatEarlierWritersWroteInTheSameBuild)
{
    std::vector<Case> cases;
    {
        /* W's script rebuilds libw.a, which p links. */
        e2e::FixtureProject project;
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
        tool.dependencies = { "W" };
        tool.fileLibraries = { { "libw.a", "BUILT_PRODUCTS_DIR" } };
        project.targets = { Writer("W", "w.sh"), tool };
        cases.push_back({ "a library a dependency's script makes", project,
            { { "w.sh", ArchiveW }, { "w.c", ValueSource(1) }, { "main.c", PrintsValue } },
            "p", true, "", "w.c", ValueSource(2), "1\n", "2\n" });
    }
    {
        /* make, run by the external build tool target W, does the same. */
        e2e::FixtureProject project;
        e2e::FixtureTarget make;
        make.name = "W";
        make.productType = "";
        make.buildTool = "/usr/bin/make";
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
        tool.dependencies = { "W" };
        tool.fileLibraries = { { "libw.a", "BUILT_PRODUCTS_DIR" } };
        project.targets = { make, tool };
        cases.push_back({ "a library make makes", project,
            { { "Makefile", MakeW }, { "w.c", ValueSource(1) }, { "main.c", PrintsValue } },
            "p", true, "", "w.c", ValueSource(2), "1\n", "2\n" });
    }
    {
        /* p's first phase writes gen.h, which its source includes. */
        e2e::FixtureProject project;
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" }, "HEADER_SEARCH_PATHS = \"$(DERIVED_FILE_DIR)\";");
        tool.firstScripts = { { "sh $SRCROOT/gen.sh", {}, {} } };
        project.targets = { tool };
        cases.push_back({ "a header an earlier script of the target writes", project,
            {
                { "gen.sh", "echo \"#define VALUE $(cat \"$SRCROOT/value.txt\")\" | sh \"$SRCROOT/update.sh\" \"$DERIVED_FILE_DIR/gen.h\"\n" },
                { "value.txt", "1\n" },
                { "main.c", PrintsMacro("gen.h", "VALUE") },
            },
            "p", true, "", "value.txt", "2\n", "1\n", "2\n" });
    }
    {
        /* V's script writes include/version.h of the products folder. */
        e2e::FixtureProject project;
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" }, "HEADER_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)/include\";");
        tool.dependencies = { "V" };
        project.targets = { Writer("V", "version.sh"), tool };
        cases.push_back({ "a header a dependency's script writes", project,
            {
                { "version.sh", "echo \"#define VERSION $(cat \"$SRCROOT/version.txt\")\" | sh \"$SRCROOT/update.sh\" \"$BUILT_PRODUCTS_DIR/include/version.h\"\n" },
                { "version.txt", "1\n" },
                { "main.c", PrintsMacro("version.h", "VERSION") },
            },
            "p", true, "", "version.txt", "2\n", "1\n", "2\n" });
    }
    {
        /* The project builds into out/ of its folder, where G's script
         * writes gen.txt, a file of the project that p copies. */
        e2e::FixtureProject project;
        project.settings = "CONFIGURATION_BUILD_DIR = \"$(SRCROOT)/out\";";
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
        tool.dependencies = { "G" };
        tool.copyFiles = { CopyToShare("out/gen.txt") };
        project.targets = { Writer("G", "gen.sh"), tool };
        cases.push_back({ "a file of the project in its products folder", project,
            {
                { "gen.sh", "sh \"$SRCROOT/update.sh\" \"$SRCROOT/out/gen.txt\" < \"$SRCROOT/value.txt\"\n" },
                { "value.txt", "1\n" },
                { "main.c", PrintsValue + ValueSource(0) },
            },
            "share/gen.txt", false, "out", "value.txt", "2\n", "1\n", "2\n" });
    }
    {
        /* M's script writes man/man1/x.1 of the products folder; p copies
         * the folder man. */
        e2e::FixtureProject project;
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
        tool.dependencies = { "M" };
        e2e::PhaseFile man("man", {}, "BUILT_PRODUCTS_DIR");
        man.lastKnownFileType = "folder";
        tool.copyFiles = { CopyToShare(man) };
        project.targets = { Writer("M", "man.sh"), tool };
        cases.push_back({ "a folder a dependency's script makes", project,
            {
                { "man.sh", "sh \"$SRCROOT/update.sh\" \"$BUILT_PRODUCTS_DIR/man/man1/x.1\" < \"$SRCROOT/page.txt\"\n" },
                { "page.txt", ".TH X 1\n" },
                { "main.c", PrintsValue + ValueSource(0) },
            },
            "share/man/man1/x.1", false, "", "page.txt", ".TH X 2\n", ".TH X 1\n", ".TH X 2\n" });
    }
    {
        /* G's script writes gen.c of the products folder, which p
         * compiles. */
        e2e::FixtureProject project;
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c", "gen.c" });
        tool.sourceTrees = { { "gen.c", "BUILT_PRODUCTS_DIR" } };
        tool.dependencies = { "G" };
        project.targets = { Writer("G", "gen.sh"), tool };
        cases.push_back({ "a source a dependency's script writes", project,
            {
                { "gen.sh", "echo \"int value(void) { return $(cat \"$SRCROOT/value.txt\"); }\" | sh \"$SRCROOT/update.sh\" \"$BUILT_PRODUCTS_DIR/gen.c\"\n" },
                { "value.txt", "1\n" },
                { "main.c", PrintsValue },
            },
            "p", true, "", "value.txt", "2\n", "1\n", "2\n" });
    }

    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        std::string const &tool = c.project.targets.front().buildTool;
        if (!tool.empty() && ::access(tool.c_str(), X_OK) != 0) {
            std::cout << "skipping \"" << c.label << "\": " << tool << " is not installed\n";
            continue;
        }
        check(c);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, UndeclaredWrites, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
