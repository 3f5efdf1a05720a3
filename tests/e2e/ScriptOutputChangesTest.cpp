/*
 * What reads a script's outputs follows them whenever what they hold
 * changed, not only when they became newer. The script of the aggregate
 * target gen puts one of two files of the project in place of its output,
 * as value.txt chooses, each older than anything the build has made: a
 * header copied keeping its time (cp -p), a link to a folder of headers
 * repointed (ln -sfn), a prebuilt library copied keeping its time, and a
 * data file a Copy Files phase copies on. The tool p reads it. When the
 * script runs and leaves its output as it was, nothing compiles, links or
 * copies; when it puts the other file in place, the product follows in
 * the same build, and the build after that does nothing.
 *
 * And a script that reads a folder another script declares as its output
 * runs again when a file deep below it changes in place, and not when the
 * other script left the folder as it was.
 */

#include "ScriptProjectTest.h"

using e2e::Log;
using testsupport::ProgramResult;

namespace {

class ScriptOutputChanges : public e2e::ScriptProjectTest {
protected:
    /* Runs `command` with /bin/sh in the project's folder. */
    void shell(std::string const &command) const
    {
        ProgramResult result = testsupport::RunProgram("/bin/sh", { "-c", "cd \"$0\" && " + command, folder });
        ASSERT_EQ(0, result.status) << Log(result);
    }
};

/* One way of putting an older file in place of a script's output. */
struct OlderFileForm {
    char const *label;
    /* What gen's script does once `v` holds the value: puts the file of
     * that value in place of its output, "$out". */
    std::string puts;
    /* gen's declared output. */
    std::string output;
    /* p's settings, libraries, copied files and main.c. */
    std::string settings;
    std::vector<e2e::FileLibrary> libraries;
    std::vector<e2e::PhaseFile> copied;
    std::string main;
    /* Where the value shows, relative to the products folder: the copy;
     * p's output when empty. */
    std::string copy;
};

std::string const PrintsHeaderValue = "#include <stdio.h>\n#include \"gen.h\"\nint main(void) { printf(\"%d\\n\", VALUE); return 0; }\n";

}

TEST_P(ScriptOutputChanges, OlderFilePutInPlaceIsFollowed)
{
    std::vector<OlderFileForm> const forms = {
        { "a header copied keeping its time", "mkdir -p \"$BUILT_PRODUCTS_DIR/include\" && cp -p \"$SRCROOT/headers/$v.h\" \"$out\"",
            "$(BUILT_PRODUCTS_DIR)/include/gen.h", "HEADER_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)/include\";", {}, {}, PrintsHeaderValue, "" },
        { "a link to a folder of headers repointed", "mkdir -p \"$BUILT_PRODUCTS_DIR\" && ln -sfn \"$SRCROOT/inc$v\" \"$out\"",
            "$(BUILT_PRODUCTS_DIR)/include", "HEADER_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)/include\";", {}, {}, PrintsHeaderValue, "" },
        { "a prebuilt library copied keeping its time", "mkdir -p \"$BUILT_PRODUCTS_DIR\" && cp -p \"$SRCROOT/prebuilt/libv$v.a\" \"$out\"",
            "$(BUILT_PRODUCTS_DIR)/libv.a", "LIBRARY_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)\";", { { "libv.a", "BUILT_PRODUCTS_DIR" } }, {},
            "#include <stdio.h>\nint value(void);\nint main(void) { printf(\"%d\\n\", value()); return 0; }\n", "" },
        { "a data file copied keeping its time, which a Copy Files phase copies on",
            "mkdir -p \"$BUILT_PRODUCTS_DIR\" && cp -p \"$SRCROOT/data/$v.txt\" \"$out\"", "$(BUILT_PRODUCTS_DIR)/data.txt", "", {},
            { e2e::PhaseFile("data.txt", {}, "BUILT_PRODUCTS_DIR") }, "int main(void) { return 0; }\n", "share/data.txt" },
    };

    for (OlderFileForm const &form : forms) {
        SCOPED_TRACE(form.label);
        e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" }, form.settings);
        tool.dependencies = { "gen" };
        tool.fileLibraries = form.libraries;
        if (!form.copied.empty()) {
            tool.copyFiles = { e2e::CopyFiles(16, "share", form.copied) };
        }
        e2e::FixtureProject project;
        project.targets = { e2e::ScriptTarget("gen", "sh $SRCROOT/gen.sh", { "$(SRCROOT)/value.txt" }, { form.output }), tool };
        ASSERT_NO_FATAL_FAILURE(write(project, {
            { "value.txt", "1\n" },
            { "gen.sh", "set -e\necho run >> \"$SRCROOT/log.txt\"\nv=$(cat \"$SRCROOT/value.txt\")\nout=\"$SCRIPT_OUTPUT_FILE_0\"\n" + form.puts + "\n" },
            { "main.c", form.main },
            { "headers/1.h", "#define VALUE 1\n" },
            { "headers/2.h", "#define VALUE 2\n" },
            { "inc1/gen.h", "#define VALUE 1\n" },
            { "inc2/gen.h", "#define VALUE 2\n" },
            { "prebuilt/v1.c", "int value(void) { return 1; }\n" },
            { "prebuilt/v2.c", "int value(void) { return 2; }\n" },
            { "data/1.txt", "1\n" },
            { "data/2.txt", "2\n" },
        }));
        /* The file of the second value is the older of the two. */
        ASSERT_NO_FATAL_FAILURE(shell("for v in 1 2; do clang -c prebuilt/v$v.c -o prebuilt/v$v.o && ar rcs prebuilt/libv$v.a prebuilt/v$v.o || exit 1; done && "
                                      "touch -d '2021-01-01' headers/1.h inc1/gen.h inc1 prebuilt/libv1.a data/1.txt && "
                                      "touch -d '2020-01-01' headers/2.h inc2/gen.h inc2 prebuilt/libv2.a data/2.txt"));
        auto value = [&]() {
            return form.copy.empty() ? testsupport::RunProgram(sandbox.product("Debug", "p"), {}).out : e2e::ReadFile(sandbox.product("Debug", form.copy));
        };

        ProgramResult first = build();
        ASSERT_EQ(0, first.status) << Log(first);
        EXPECT_EQ("1\n", value()) << Log(first);

        /* The script runs and leaves its output as it was. */
        e2e::WriteNewer(folder + "/value.txt", "1\n", sandbox.product("Debug", "p"));
        ProgramResult same = build();
        ASSERT_EQ(0, same.status) << Log(same);
        EXPECT_EQ("1\n", value()) << Log(same);
        if (ninja()) {
            EXPECT_EQ(2u, e2e::Count(e2e::ReadFile(folder + "/log.txt"), "\n")) << Log(same);
            EXPECT_EQ(std::vector<std::string>(), e2e::ReadingSteps(same.out)) << Log(same);
        }

        /* It puts the older file in place: followed in the same build. */
        e2e::WriteNewer(folder + "/value.txt", "2\n", sandbox.product("Debug", "p"));
        ProgramResult changed = build();
        ASSERT_EQ(0, changed.status) << Log(changed);
        EXPECT_EQ("2\n", value()) << Log(changed);
        if (ninja()) {
            EXPECT_NE(std::vector<std::string>(), e2e::ReadingSteps(changed.out)) << Log(changed);
        }

        ProgramResult again = build();
        ASSERT_EQ(0, again.status) << Log(again);
        EXPECT_EQ("2\n", value()) << Log(again);
        if (ninja()) {
            EXPECT_EQ(std::vector<std::string>(), e2e::ReadingSteps(again.out)) << Log(again);
        }
    }
}

TEST_P(ScriptOutputChanges, ReaderOfAFolderFollowsADeepEdit)
{
    /* A fills the folder gen, rewriting gen/sub/deep.txt in place when
     * value.txt differs from it, so the folders above keep their times; B
     * declares gen as its input and copies the file out. */
    e2e::FixtureTarget tool = e2e::ToolTarget("p", { "main.c" });
    tool.dependencies = { "B" };
    e2e::FixtureProject project;
    project.targets = {
        e2e::ScriptTarget("A", "sh $SRCROOT/a.sh", { "$(SRCROOT)/value.txt" }, { "$(BUILT_PRODUCTS_DIR)/gen" }),
        e2e::ScriptTarget("B", "sh $SRCROOT/b.sh", { "$(BUILT_PRODUCTS_DIR)/gen" }, { "$(BUILT_PRODUCTS_DIR)/b.txt" }, { "A" }),
        tool,
    };
    ASSERT_NO_FATAL_FAILURE(write(project, {
        { "value.txt", "1\n" },
        { "a.sh",
            "set -e\nmkdir -p \"$BUILT_PRODUCTS_DIR/gen/sub\"\n"
            "cmp -s \"$SRCROOT/value.txt\" \"$BUILT_PRODUCTS_DIR/gen/sub/deep.txt\" || cat \"$SRCROOT/value.txt\" > \"$BUILT_PRODUCTS_DIR/gen/sub/deep.txt\"\n" },
        { "b.sh", "set -e\necho run >> \"$SRCROOT/log.txt\"\ncat \"$BUILT_PRODUCTS_DIR/gen/sub/deep.txt\" > \"$SCRIPT_OUTPUT_FILE_0\"\n" },
        { "main.c", "int main(void) { return 0; }\n" },
    }));
    auto copied = [&]() { return e2e::ReadFile(sandbox.product("Debug", "b.txt")); };
    auto runs = [&]() { return e2e::Count(e2e::ReadFile(folder + "/log.txt"), "\n"); };

    ProgramResult first = build();
    ASSERT_EQ(0, first.status) << Log(first);
    EXPECT_EQ("1\n", copied()) << Log(first);
    size_t before = runs();

    /* A runs and leaves the folder as it was: B does not run. */
    e2e::WriteNewer(folder + "/value.txt", "1\n", sandbox.product("Debug", "b.txt"));
    ProgramResult same = build();
    ASSERT_EQ(0, same.status) << Log(same);
    if (ninja()) {
        EXPECT_EQ(before, runs()) << Log(same);
    }

    /* A rewrites the file deep below: B follows in the same build. */
    e2e::WriteNewer(folder + "/value.txt", "2\n", sandbox.product("Debug", "b.txt"));
    ProgramResult changed = build();
    ASSERT_EQ(0, changed.status) << Log(changed);
    EXPECT_EQ("2\n", copied()) << Log(changed);

    before = runs();
    ProgramResult again = build();
    ASSERT_EQ(0, again.status) << Log(again);
    EXPECT_EQ("2\n", copied()) << Log(again);
    if (ninja()) {
        EXPECT_EQ(before, runs()) << Log(again);
        e2e::ExpectNinjaNoWork(again);
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, ScriptOutputChanges, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
