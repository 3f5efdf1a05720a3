/*
 * Products that are not bundles have no bundle folders. A command-line tool
 * copies its input file to Resources (an empty path) and then reads it
 * from beside itself; a static library copies to Resources with the path
 * "data"; an aggregate copies to Wrapper with the path "base/share/fish";
 * an application follows Apple's login item recipe (Wrapper,
 * "Contents/Library/LoginItems"). The tool's script sees no bundle folders
 * in its environment. With each executor, dry run, built and built again.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

/* Where each copied file lands, below the products folder. */
std::vector<std::string> const Copied = {
    "DayInput.txt",
    "data/r.txt",
    "base/share/fish/fish.txt",
    "ap.app/Contents/Library/LoginItems/login.txt",
};

/* Folders that only the old, wrong reading of these settings makes. */
std::vector<std::string> const Wrong = {
    "tl/DayInput.txt",
    "sl/data",
    "base/base",
    "ap.app/Contents/Contents",
};

e2e::CopyFilesPhase Copy(int code, std::string const &path, std::string const &file)
{
    e2e::CopyFilesPhase copy;
    copy.destination = code;
    copy.path = path;
    copy.files = { file };
    return copy;
}

/* Whether `text` shows the copy of `copied` (a path below the products
 * folder, "-linux" at its end): the simple executor names the copied file,
 * a Ninja command names its source and then the folder it copies into. */
bool ShowsCopy(std::string const &text, std::string const &copied)
{
    if (text.find("-linux/" + copied) != std::string::npos) {
        return true;
    }
    size_t slash = copied.rfind('/');
    std::string name = slash == std::string::npos ? copied : copied.substr(slash + 1);
    std::string folder = "-linux" + (slash == std::string::npos ? std::string() : "/" + copied.substr(0, slash));
    for (size_t at = text.find("/" + name + " "); at != std::string::npos; at = text.find("/" + name + " ", at + 1)) {
        size_t start = at + name.size() + 2;
        std::string word = text.substr(start, text.find_first_of(" \n", start) - start);
        if (word.size() >= folder.size() && word.compare(word.size() - folder.size(), folder.size(), folder) == 0) {
            return true;
        }
    }
    return false;
}

char const *const ToolSource =
    "#include <stdio.h>\n"
    "#include <string.h>\n"
    "#include <unistd.h>\n"
    "int main(void) {\n"
    "    char path[4096];\n"
    "    ssize_t n = readlink(\"/proc/self/exe\", path, sizeof path - 32);\n"
    "    if (n <= 0) return 2;\n"
    "    path[n] = 0;\n"
    "    strcpy(strrchr(path, '/') + 1, \"DayInput.txt\");\n"
    "    FILE *f = fopen(path, \"r\");\n"
    "    if (f == NULL) { perror(path); return 1; }\n"
    "    char line[256];\n"
    "    while (fgets(line, sizeof line, f) != NULL) fputs(line, stdout);\n"
    "    fclose(f);\n"
    "    return 0;\n"
    "}\n";

class NonBundleFolders : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        e2e::FixtureProject project;
        project.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";

        e2e::FixtureTarget tool = e2e::ToolTarget("tl", { "main.c" });
        tool.copyFiles = { Copy(7, "", "DayInput.txt") };
        tool.script = "mkdir -p $DERIVED_FILE_DIR && echo wrapper=:$WRAPPER_NAME: contents=:$CONTENTS_FOLDER_PATH: "
                      "resources=:$UNLOCALIZED_RESOURCES_FOLDER_PATH: > $DERIVED_FILE_DIR/folders.txt";
        tool.scriptOutputs = { "$(DERIVED_FILE_DIR)/folders.txt" };

        e2e::FixtureTarget library = e2e::NamedTarget("sl", "com.apple.product-type.library.static", "libsl.a", { "lib.c" });
        library.copyFiles = { Copy(7, "data", "r.txt") };

        e2e::FixtureTarget aggregate;
        aggregate.name = "base";
        aggregate.productType = "";
        aggregate.copyFiles = { Copy(1, "base/share/fish", "fish.txt") };

        e2e::FixtureTarget app = e2e::NamedTarget("ap", "com.apple.product-type.application", "ap.app", { "app.c" });
        app.copyFiles = { Copy(1, "Contents/Library/LoginItems", "login.txt") };

        project.targets = { tool, library, aggregate, app };
        e2e::WriteFixture(sandbox.root() + "/Folders", "Folders", project, {
            { "main.c", ToolSource },
            { "lib.c", "int lib_value(void) { return 3; }\n" },
            { "app.c", "int main(void) { return 0; }\n" },
            { "DayInput.txt", "day one input\n" },
            { "r.txt", "library data\n" },
            { "fish.txt", "fish functions\n" },
            { "login.txt", "login item\n" },
        });
    }

    ProgramResult build(std::vector<std::string> const &extra = {}) const
    {
        std::vector<std::string> arguments = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return sandbox.zendrel(arguments, "../Folders");
    }

    void expectNoWrongFolder(std::string const &text) const
    {
        for (std::string const &wrong : Wrong) {
            EXPECT_EQ(std::string::npos, text.find("/" + wrong)) << wrong;
        }
        EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(text));
    }

    void expectProducts() const
    {
        std::string tool = sandbox.product("Release", "tl");
        ASSERT_FALSE(tool.empty());
        std::string products = tool.substr(0, tool.rfind('/'));
        EXPECT_EQ("day one input\n", e2e::ReadFile(products + "/DayInput.txt"));
        EXPECT_EQ("library data\n", e2e::ReadFile(products + "/data/r.txt"));
        EXPECT_EQ("fish functions\n", e2e::ReadFile(products + "/base/share/fish/fish.txt"));
        EXPECT_EQ("login item\n", e2e::ReadFile(products + "/ap.app/Contents/Library/LoginItems/login.txt"));
        for (std::string const &wrong : Wrong) {
            EXPECT_EQ(-1, e2e::ModificationTime(products + "/" + wrong)) << wrong;
        }
        /* The products themselves stay where they were. */
        EXPECT_NE(-1, e2e::ModificationTime(products + "/libsl.a"));
        EXPECT_NE(-1, e2e::ModificationTime(products + "/ap.app/Contents/MacOS/ap"));

        ProgramResult ran = testsupport::RunProgram("/usr/bin/env", { "-i", tool });
        EXPECT_EQ(0, ran.status) << ran.err;
        EXPECT_EQ("day one input\n", ran.out);

        std::vector<std::string> seen = e2e::FilesNamed(sandbox.home(), "folders.txt");
        ASSERT_EQ(1u, seen.size());
        EXPECT_EQ("wrapper=:: contents=:: resources=::\n", e2e::ReadFile(seen[0]));
    }
};

}

TEST_P(NonBundleFolders, CopiesCountFromTheProductsFolder)
{
    ProgramResult dry = build({ "-dryrun" });
    ASSERT_EQ(0, dry.status) << Log(dry);
    std::string shown = dry.out + dry.err;
    for (std::string const &copied : Copied) {
        EXPECT_TRUE(ShowsCopy(shown, copied)) << copied << "\n" << Log(dry);
    }
    expectNoWrongFolder(shown);
    EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", "DayInput.txt"));

    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    expectNoWrongFolder(first.out + first.err);
    expectProducts();

    ProgramResult again = build();
    ASSERT_EQ(0, again.status) << Log(again);
    if (GetParam() == "ninja") {
        EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
    }
    expectProducts();
}

INSTANTIATE_TEST_SUITE_P(Executors, NonBundleFolders, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
