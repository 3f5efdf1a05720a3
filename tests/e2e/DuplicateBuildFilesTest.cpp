/*
 * A file listed twice in one phase that takes files (two build files for
 * one file reference, or two file references for one path) is taken once,
 * from its first entry, and every later entry is skipped with Xcode's
 * warning: for Copy Files, Copy Bundle Resources of an application, the
 * Public headers of a library and Compile Sources. With each executor,
 * built, built again (Ninja with nothing to do) and dry run. True
 * duplicates stay refused: two different files of one name copied into one
 * folder, and one file copied to one place by two phases or two targets.
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <filesystem>

using e2e::Log;
using e2e::Count;
using e2e::FilesNamed;
using e2e::LinesStarting;
using testsupport::ProgramResult;

namespace {

std::string Program(std::string const &declarations, std::string const &body)
{
    return "#include <stdio.h>\n" + declarations + "\nint main(void) { " + body + " return 0; }\n";
}

std::string const Skipping = "warning: Skipping duplicate build file in ";

class DuplicateBuildFiles : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string project;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        project = sandbox.root() + "/Twice";
    }

    void write(std::vector<e2e::FixtureTarget> const &targets, std::vector<std::pair<std::string, std::string>> const &files) const
    {
        e2e::FixtureProject fixture;
        fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
        fixture.targets = targets;
        e2e::WriteFixture(project, "Twice", fixture, files);
    }

    ProgramResult build(std::vector<std::string> const &extra = {}) const
    {
        std::vector<std::string> arguments = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam() };
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        return sandbox.zendrel(arguments, "../Twice");
    }

    /* One warning per skipped entry of `phase`, naming `paths` (relative
     * to the project's folder) in this order, and nothing else wrong. */
    void expectSkipped(ProgramResult const &result, std::string const &phase, std::vector<std::string> const &paths) const
    {
        std::vector<std::string> expected;
        for (std::string const &path : paths) {
            expected.push_back(Skipping + phase + " build phase: " + project + "/" + path);
        }
        EXPECT_EQ(expected, LinesStarting(result.err, Skipping)) << Log(result);
        EXPECT_EQ(std::vector<std::string>(), e2e::ErrorLines(result.err)) << Log(result);
        EXPECT_EQ(std::string::npos, result.err.find("Multiple commands produce")) << Log(result);
    }

    /* A dry run, then from nothing a build and a second build, each
     * succeeding; each run that plans skips the same entries (a second
     * Ninja build whose Ninja files are up to date plans nothing). `check`
     * looks at the products after each build. The dry run shows the
     * command that reads `read` once and builds nothing; the second build
     * leaves `product` as it was. */
    template<typename Check>
    void buildTwice(std::string const &phase, std::vector<std::string> const &paths, std::string const &read, std::string const &product, Check check) const
    {
        ProgramResult dry = build({ "-dryrun" });
        ASSERT_EQ(0, dry.status) << Log(dry);
        expectSkipped(dry, phase, paths);
        /* One command line (a copy's may test again whether its input is
         * a folder). */
        size_t commands = 0;
        for (std::string const &line : e2e::LinesStarting(dry.out, "")) {
            commands += line.find(" " + project + "/" + read + " ") != std::string::npos ? 1 : 0;
        }
        EXPECT_EQ(1u, commands) << Log(dry);
        std::string name = product.substr(product.rfind('/') + 1);
        EXPECT_EQ(std::vector<std::string>(), FilesNamed(sandbox.home(), name)) << Log(dry);
        sandbox.removeDerivedData();

        long long time = -1;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(run == 0 ? "first build" : "second build");
            ProgramResult result = build();
            ASSERT_EQ(0, result.status) << Log(result);
            expectSkipped(result, phase, run == 1 && GetParam() == "ninja" ? std::vector<std::string>() : paths);
            /* Once, in its place. */
            std::string path = sandbox.product("Release", product);
            EXPECT_EQ(std::vector<std::string>({ path }), FilesNamed(sandbox.home(), name));
            if (run == 0) {
                time = e2e::ModificationTime(path);
            } else if (GetParam() == "ninja") {
                EXPECT_NE(std::string::npos, result.out.find("ninja: no work to do.")) << Log(result);
                EXPECT_EQ(time, e2e::ModificationTime(path));
            }
            check();
        }
    }

    void expectRuns(std::string const &product, std::string const &output) const
    {
        std::string path = sandbox.product("Release", product);
        ASSERT_FALSE(path.empty()) << product;
        ProgramResult ran = testsupport::RunProgram("/usr/bin/env", { "-i", path });
        EXPECT_EQ(0, ran.status) << product << ": " << ran.err;
        EXPECT_EQ(output, ran.out) << product;
    }

    /* Both a build and a dry run stop before anything runs with one error
     * for the file at `destination` (relative to the products folder),
     * naming a copy from each of `sources` (relative to the project's
     * folder) by `targets` and coming before any other, and skip
     * nothing. */
    void expectRefused(std::string const &destination, std::vector<std::string> const &sources, std::vector<std::string> const &targets) const
    {
        for (std::vector<std::string> const &extra : std::vector<std::vector<std::string>>{ {}, { "-dryrun" } }) {
            SCOPED_TRACE(extra.empty() ? "build" : "dry run");
            ProgramResult result = build(extra);
            EXPECT_NE(0, result.status) << Log(result);
            EXPECT_NE(std::string::npos, result.out.find("** BUILD FAILED **")) << Log(result);
            EXPECT_EQ(std::vector<std::string>(), LinesStarting(result.err, Skipping)) << Log(result);

            /* Ninja's executor adds that it wrote no Ninja files. */
            std::vector<std::string> errors = e2e::ErrorLines(result.err);
            std::string const start = "error: Multiple commands produce '";
            ASSERT_FALSE(errors.empty()) << Log(result);
            ASSERT_EQ(0u, errors.front().find(start)) << Log(result);
            EXPECT_EQ(1u, Count(result.err, start)) << Log(result);
            size_t at = start.size();
            std::string path = errors.front().substr(at, errors.front().find('\'', at) - at);
            EXPECT_EQ(0u, path.find(sandbox.home() + "/")) << path;
            EXPECT_EQ(path.size() - destination.size() - 1, path.rfind("/" + destination)) << path;
            std::string expected = start + path + "': ";
            for (size_t n = 0; n < sources.size(); ++n) {
                expected += (n == 0 ? "" : "; ") + std::to_string(n + 1) + ") Target '" + targets[n] + "' (project 'Twice') has copy command from '" +
                    project + "/" + sources[n] + "' to '" + path + "'";
            }
            EXPECT_EQ(expected, errors.front());
            EXPECT_EQ(std::vector<std::string>(), FilesNamed(sandbox.home(), "x.txt")) << Log(result);
        }
    }
};

}

TEST_P(DuplicateBuildFiles, CopyFilesPhase)
{
    /* r.txt twice through one reference, then through a reference of its
     * own that writes the path another way. */
    e2e::FixtureTarget tool = e2e::ToolTarget("tool", { "main.c" });
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.path = "notes";
    copy.files = { "a/r.txt", "a/s.txt", "a/r.txt", "a/./r.txt" };
    tool.copyFiles = { copy };
    write({ tool }, {
        { "main.c", Program("", "puts(\"tool runs\");") },
        { "a/r.txt", "first\n" },
        { "a/s.txt", "second\n" },
    });

    buildTwice("Copy Files", { "a/r.txt", "a/./r.txt" }, "a/r.txt", "notes/r.txt", [&] {
        EXPECT_EQ("first\n", e2e::ReadFile(sandbox.product("Release", "notes/r.txt")));
        EXPECT_EQ("second\n", e2e::ReadFile(sandbox.product("Release", "notes/s.txt")));
        expectRuns("tool", "tool runs\n");
    });
}

TEST_P(DuplicateBuildFiles, CopyBundleResourcesOfAnApplication)
{
    /* r.txt twice through one reference, then through a reference from the
     * project's folder (SOURCE_ROOT) that gives the very same path. */
    e2e::FixtureTarget app = e2e::NamedTarget("App", "com.apple.product-type.application", "App.app", { "main.c" });
    app.resources = { "r.txt", "r.txt", "s.txt", e2e::PhaseFile("r.txt", {}, "SOURCE_ROOT") };
    write({ app }, {
        { "main.c", Program("", "puts(\"app runs\");") },
        { "r.txt", "first\n" },
        { "s.txt", "second\n" },
    });

    buildTwice("Copy Bundle Resources", { "r.txt", "r.txt" }, "r.txt", "App.app/Contents/Resources/r.txt", [&] {
        EXPECT_EQ("first\n", e2e::ReadFile(sandbox.product("Release", "App.app/Contents/Resources/r.txt")));
        EXPECT_EQ("second\n", e2e::ReadFile(sandbox.product("Release", "App.app/Contents/Resources/s.txt")));
        expectRuns("App.app/Contents/MacOS/App", "app runs\n");
    });
}

TEST_P(DuplicateBuildFiles, PublicHeadersOfALibrary)
{
    /* kit.h is Public and then Project: it stays public, and a tool reads
     * it from the products folder. internal.h is Project and then Public:
     * its first entry makes it a project header, copied nowhere. */
    e2e::FixtureTarget kit = e2e::NamedTarget("Kit", "com.apple.product-type.library.static", "libKit.a", { "kit.c" },
        "PUBLIC_HEADERS_FOLDER_PATH = include/Kit;");
    kit.headers = { e2e::PhaseFile("kit.h", { "Public" }), "internal.h", "kit.h", e2e::PhaseFile("internal.h", { "Public" }) };
    e2e::FixtureTarget user = e2e::ToolTarget("user", { "user.c" }, "HEADER_SEARCH_PATHS = \"$(BUILT_PRODUCTS_DIR)/include\";");
    user.libraries = { "Kit" };
    user.dependencies = { "Kit" };
    write({ kit, user }, {
        { "kit.h", "int kit_value(void);\n" },
        { "internal.h", "int kit_internal(void);\n" },
        { "kit.c", "#include \"internal.h\"\nint kit_internal(void) { return 20; }\nint kit_value(void) { return kit_internal() + 1; }\n" },
        { "user.c", Program("#include <Kit/kit.h>", "printf(\"kit %d\\n\", kit_value());") },
    });

    buildTwice("Headers", { "kit.h", "internal.h" }, "kit.h", "include/Kit/kit.h", [&] {
        EXPECT_EQ("int kit_value(void);\n", e2e::ReadFile(sandbox.product("Release", "include/Kit/kit.h")));
        EXPECT_EQ(std::vector<std::string>(), FilesNamed(sandbox.home(), "internal.h"));
        expectRuns("user", "kit 21\n");
    });
}

TEST_P(DuplicateBuildFiles, CompileSourcesPhase)
{
    /* part.c twice through one reference, then as ./part.c. */
    e2e::FixtureTarget tool = e2e::ToolTarget("tool", { "main.c", "part.c", "part.c", "./part.c" });
    write({ tool }, {
        { "main.c", Program("int part(void);", "printf(\"part %d\\n\", part());") },
        { "part.c", "int part(void) { return 2; }\n" },
    });

    buildTwice("Compile Sources", { "part.c", "./part.c" }, "part.c", "tool", [&] {
        expectRuns("tool", "part 2\n");
    });
}

TEST_P(DuplicateBuildFiles, DifferentFilesOfOneNameInOnePhaseStayRefused)
{
    e2e::FixtureTarget tool = e2e::ToolTarget("tool", { "main.c" });
    e2e::CopyFilesPhase copy;
    copy.destination = 16;
    copy.files = { "one/x.txt", "two/x.txt" };
    tool.copyFiles = { copy };
    write({ tool }, { { "main.c", Program("", "") }, { "one/x.txt", "one\n" }, { "two/x.txt", "two\n" } });
    expectRefused("x.txt", { "one/x.txt", "two/x.txt" }, { "tool", "tool" });

    e2e::FixtureTarget app = e2e::NamedTarget("App", "com.apple.product-type.application", "App.app", { "main.c" });
    app.resources = { "one/x.txt", "two/x.txt" };
    write({ app }, { { "main.c", Program("", "") }, { "one/x.txt", "one\n" }, { "two/x.txt", "two\n" } });
    expectRefused("App.app/Contents/Resources/x.txt", { "one/x.txt", "two/x.txt" }, { "App", "App" });
}

TEST_P(DuplicateBuildFiles, OneFileByTwoPhasesOrTwoTargetsStaysRefused)
{
    e2e::CopyFilesPhase toProducts;
    toProducts.destination = 16;
    toProducts.files = { "one/x.txt" };
    std::vector<std::pair<std::string, std::string>> const files = { { "main.c", Program("", "") }, { "one/x.txt", "one\n" } };

    /* Two Copy Files phases of one tool. */
    e2e::FixtureTarget tool = e2e::ToolTarget("tool", { "main.c" });
    tool.copyFiles = { toProducts, toProducts };
    write({ tool }, files);
    expectRefused("x.txt", { "one/x.txt", "one/x.txt" }, { "tool", "tool" });

    /* Copy Bundle Resources and a Copy Files phase to the resources. */
    e2e::FixtureTarget app = e2e::NamedTarget("App", "com.apple.product-type.application", "App.app", { "main.c" });
    app.resources = { "one/x.txt" };
    e2e::CopyFilesPhase toResources = toProducts;
    toResources.destination = 7;
    app.copyFiles = { toResources };
    write({ app }, files);
    expectRefused("App.app/Contents/Resources/x.txt", { "one/x.txt", "one/x.txt" }, { "App", "App" });

    /* Two tools. */
    e2e::FixtureTarget one = e2e::ToolTarget("one", { "main.c" });
    one.copyFiles = { toProducts };
    e2e::FixtureTarget two = e2e::ToolTarget("two", { "main.c" });
    two.copyFiles = { toProducts };
    write({ one, two }, files);
    expectRefused("x.txt", { "one/x.txt", "one/x.txt" }, { "one", "two" });
}

INSTANTIATE_TEST_SUITE_P(Executors, DuplicateBuildFiles, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });
