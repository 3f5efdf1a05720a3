/*
 * A Copy Files phase to an absolute folder, as Apple's command-line
 * projects install their man pages: run only for deployment
 * post-processing, to /usr/share/man/man1. With DEPLOYMENT_LOCATION on the
 * pages land below INSTALL_ROOT (DSTROOT unless set), without it at the
 * absolute folder itself; a folder written without its leading slash
 * (usr/share/man/man1) counts from the same base. The products stay in
 * the build folder and run, and the build says so in one warning. With
 * each executor, built, built again and dry run. Nothing may be written at the host's own folder: the
 * pages have names no system has, and one found there after a build is
 * removed again (and fails the test).
 */

#include "EndToEndSupport.h"
#include "FixtureProject.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using e2e::Log;
using e2e::Count;
using testsupport::ProgramResult;

namespace {

std::string const RealFolder = "/usr/share/man/man1";
std::string const WarningStart = "warning: DEPLOYMENT_LOCATION = YES: ";

/* Every file below `folder`, relative to it, with its contents; none when
 * the folder is not there. */
std::map<std::string, std::string> FilesBelow(std::string const &folder)
{
    std::map<std::string, std::string> files;
    std::error_code error;
    if (!std::filesystem::exists(folder, error)) {
        return files;
    }
    for (auto const &entry : std::filesystem::recursive_directory_iterator(folder, error)) {
        if (entry.is_regular_file()) {
            files[std::filesystem::relative(entry.path(), folder).string()] = e2e::ReadFile(entry.path().string());
        }
    }
    return files;
}

class CopyFilesInstallRoot : public ::testing::TestWithParam<std::string> {
protected:
    e2e::Sandbox sandbox;
    std::string project;
    std::string stage;
    /* The pages, by target; names of this test and executor alone. */
    std::map<std::string, std::string> pages;

    void SetUp() override
    {
        ZENDREL_REQUIRE_BUILD_PROGRAMS(GetParam());
        project = sandbox.root() + "/Install";
        stage = sandbox.root() + "/stage";
        for (char const *target : { "chflags", "chmod" }) {
            pages[target] = "zendrel-e2e-install-root-" + GetParam() + "-" + target + ".1";
            /* Were one there, not finding it after a build would say nothing. */
            ASSERT_FALSE(std::filesystem::exists(RealFolder + "/" + pages[target])) << RealFolder + "/" + pages[target];
        }
    }

    void TearDown() override
    {
        removeFromRealFolder();
    }

    /* Fails the test for every page at the host's folder, and removes it. */
    void removeFromRealFolder() const
    {
        for (auto const &page : pages) {
            std::string path = RealFolder + "/" + page.second;
            std::error_code error;
            if (std::filesystem::exists(path, error)) {
                ADD_FAILURE() << "written at the host's own folder: " << path;
                std::filesystem::remove(path, error);
            }
        }
    }

    /* Two tools, each copying its page to `folder`. */
    void writeProject(std::string const &folder) const
    {
        e2e::FixtureProject fixture;
        fixture.settings = "SDKROOT = macosx; GCC_OPTIMIZATION_LEVEL = 0;";
        std::vector<std::pair<std::string, std::string>> files;
        for (auto const &page : pages) {
            e2e::FixtureTarget tool = e2e::ToolTarget(page.first, { page.first + ".c" });
            e2e::CopyFilesPhase copy;
            copy.destination = 0;
            copy.path = folder;
            copy.files = { page.second };
            copy.deploymentOnly = true;
            tool.copyFiles = { copy };
            fixture.targets.push_back(tool);
            files.emplace_back(page.first + ".c", "#include <stdio.h>\nint main(void) { puts(\"" + page.first + " runs\"); return 0; }\n");
            files.emplace_back(page.second, ".TH " + page.first + " 1\n");
        }
        e2e::WriteFixture(project, "Install", fixture, files);
    }

    ProgramResult build(std::vector<std::string> const &settings) const
    {
        std::vector<std::string> arguments = { "-alltargets", "-sdk", e2e::BuildSDK, "-executor", GetParam(), "DEPLOYMENT_POSTPROCESSING=YES" };
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        return sandbox.zendrel(arguments, "../Install");
    }

    /* The pages as they would be found below `folder`. */
    std::map<std::string, std::string> expectedPages(std::string const &below) const
    {
        std::map<std::string, std::string> files;
        for (auto const &page : pages) {
            files[below + page.second] = ".TH " + page.first + " 1\n";
        }
        return files;
    }

    void expectProductsRun() const
    {
        for (auto const &page : pages) {
            std::string product = sandbox.product("Release", page.first);
            ASSERT_FALSE(product.empty()) << page.first;
            ProgramResult run = testsupport::RunProgram("/usr/bin/env", { "-i", product });
            EXPECT_EQ(0, run.status) << run.err;
            EXPECT_EQ(page.first + " runs\n", run.out);
        }
    }

    /* Built again: Ninja has nothing to do, the pages below `root` are
     * `expected` still and the products run. */
    void expectSameAgain(std::vector<std::string> const &settings, std::string const &root, std::map<std::string, std::string> const &expected) const
    {
        ProgramResult again = build(settings);
        ASSERT_EQ(0, again.status) << Log(again);
        removeFromRealFolder();
        if (GetParam() == "ninja") {
            EXPECT_NE(std::string::npos, again.out.find("ninja: no work to do.")) << Log(again);
        }
        EXPECT_EQ(expected, FilesBelow(root));
        expectProductsRun();
    }
};

TEST_P(CopyFilesInstallRoot, AbsoluteFolderGoesBelowTheInstallRoot)
{
    struct Case {
        std::string name;
        std::vector<std::string> settings;
        /* Where the pages land, and folders that must stay empty. */
        std::string root;
        std::vector<std::string> untouched;
    };
    std::string install = sandbox.root() + "/install";
    for (Case const &c : std::vector<Case>{
        { "DSTROOT alone", { "DSTROOT=" + stage }, stage, { install } },
        { "INSTALL_ROOT set", { "DSTROOT=" + stage, "INSTALL_ROOT=" + install }, install, { stage } },
        { "INSTALL_ROOT relative", { "DSTROOT=" + stage, "INSTALL_ROOT=relative/root" }, project + "/relative/root", { stage } },
    }) {
        SCOPED_TRACE(c.name);
        sandbox.removeDerivedData();
        writeProject(RealFolder);
        std::vector<std::string> settings = c.settings;
        settings.push_back("DEPLOYMENT_LOCATION=YES");

        ProgramResult result = build(settings);
        ASSERT_EQ(0, result.status) << Log(result);
        removeFromRealFolder();
        /* One warning for the build, not one per target. */
        EXPECT_EQ(1u, Count(result.err, WarningStart)) << Log(result);
        EXPECT_NE(std::string::npos, result.err.find(WarningStart + "products stay in the build folder; only copies to absolute folders go below INSTALL_ROOT (" +
            c.root + ")\n")) << Log(result);

        std::map<std::string, std::string> expected = expectedPages("usr/share/man/man1/");
        EXPECT_EQ(expected, FilesBelow(c.root));
        for (std::string const &folder : c.untouched) {
            EXPECT_EQ((std::map<std::string, std::string>()), FilesBelow(folder)) << folder;
        }
        /* The products stay where a build without the setting puts them. */
        expectProductsRun();

        /* Again: Ninja has nothing to do, and the pages are the same. */
        expectSameAgain(settings, c.root, expected);

        std::error_code error;
        std::filesystem::remove_all(c.root, error);
    }
}

TEST_P(CopyFilesInstallRoot, FolderWithoutItsSlashCountsFromTheSameBase)
{
    /* "usr/share/man/man1", as Xcode's editor takes it: below the install
     * root with DEPLOYMENT_LOCATION on. */
    writeProject("usr/share/man/man1");
    std::vector<std::string> settings = { "DEPLOYMENT_LOCATION=YES", "DSTROOT=" + stage };
    ProgramResult result = build(settings);
    ASSERT_EQ(0, result.status) << Log(result);
    removeFromRealFolder();
    std::map<std::string, std::string> expected = expectedPages("usr/share/man/man1/");
    EXPECT_EQ(expected, FilesBelow(stage));
    expectProductsRun();

    expectSameAgain(settings, stage, expected);

    /* Without it, from the file-system root: shown by a dry run, and
     * built into a folder of the sandbox named from the root. */
    sandbox.removeDerivedData();
    std::error_code error;
    std::filesystem::remove_all(stage, error);
    ProgramResult dry = build({ "DSTROOT=" + stage, "-dryrun" });
    ASSERT_EQ(0, dry.status) << Log(dry);
    std::string shown = dry.out + dry.err;
    for (auto const &page : pages) {
        std::istringstream lines(shown);
        bool found = false;
        for (std::string line; std::getline(lines, line);) {
            found = found || (line.find(page.second) != std::string::npos && line.find(" " + RealFolder) != std::string::npos);
        }
        EXPECT_TRUE(found) << page.second << "\n" << Log(dry);
    }
    EXPECT_EQ(0u, Count(shown, "/" + RealFolder)) << Log(dry);
    EXPECT_EQ(0u, Count(shown, stage + "/")) << Log(dry);

    std::string folder = sandbox.root() + "/relative/man1";
    writeProject(folder.substr(1));
    result = build({ "DSTROOT=" + stage });
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ(expectedPages(""), FilesBelow(folder));
    EXPECT_EQ((std::map<std::string, std::string>()), FilesBelow(stage));
    expectProductsRun();
    std::filesystem::remove_all(folder, error);
}

TEST_P(CopyFilesInstallRoot, WithoutDeploymentLocationTheFolderItself)
{
    std::string folder = sandbox.root() + "/absolute/man1";
    for (std::vector<std::string> const &settings : std::vector<std::vector<std::string>>{
        { "DSTROOT=" + stage },
        { "DSTROOT=" + stage, "DEPLOYMENT_LOCATION=NO" },
    }) {
        SCOPED_TRACE(settings.back());
        sandbox.removeDerivedData();
        writeProject(folder);

        ProgramResult result = build(settings);
        ASSERT_EQ(0, result.status) << Log(result);
        EXPECT_EQ(0u, Count(result.err, "DEPLOYMENT_LOCATION")) << Log(result);
        EXPECT_EQ(expectedPages(""), FilesBelow(folder));
        EXPECT_EQ((std::map<std::string, std::string>()), FilesBelow(stage));
        expectProductsRun();

        std::error_code error;
        std::filesystem::remove_all(folder, error);
    }
}

TEST_P(CopyFilesInstallRoot, EmptyInstallRootFailsTheBuild)
{
    /* It would put the pages at the host's folder after all. */
    writeProject(RealFolder);
    ProgramResult result = build({ "DEPLOYMENT_LOCATION=YES", "DSTROOT=" + stage, "INSTALL_ROOT=" });
    EXPECT_NE(0, result.status) << Log(result);
    EXPECT_NE(std::string::npos, result.err.find("error: copy files destination '" + RealFolder + "' goes below INSTALL_ROOT, which is empty\n")) << Log(result);
    EXPECT_EQ(std::string::npos, result.out.find("** BUILD SUCCEEDED **")) << Log(result);
    EXPECT_EQ((std::map<std::string, std::string>()), FilesBelow(stage));
}

TEST_P(CopyFilesInstallRoot, DryRunShowsTheDestinationBelowTheInstallRoot)
{
    writeProject(RealFolder);
    ProgramResult result = build({ "DEPLOYMENT_LOCATION=YES", "DSTROOT=" + stage, "-dryrun" });
    ASSERT_EQ(0, result.status) << Log(result);
    EXPECT_EQ(1u, Count(result.err, WarningStart)) << Log(result);

    /* Each page's copy is shown (its command, or its step and command),
     * into the folder below the stage and nowhere else. */
    std::string shown = result.out + result.err;
    std::string below = stage + RealFolder;
    for (auto const &page : pages) {
        std::istringstream lines(shown);
        bool found = false;
        for (std::string line; std::getline(lines, line);) {
            found = found || (line.find(page.second) != std::string::npos && line.find(below) != std::string::npos);
        }
        EXPECT_TRUE(found) << page.second << "\n" << Log(result);
    }
    EXPECT_LE(2u, Count(shown, below)) << Log(result);
    EXPECT_EQ(Count(shown, RealFolder), Count(shown, below)) << Log(result);
    EXPECT_EQ(0u, Count(shown, stage + "//")) << Log(result);

    EXPECT_EQ((std::map<std::string, std::string>()), FilesBelow(stage));
    for (auto const &page : pages) {
        EXPECT_EQ(std::vector<std::string>(), sandbox.products("Release", page.first));
    }
}

INSTANTIATE_TEST_SUITE_P(Executors, CopyFilesInstallRoot, ::testing::Values("simple", "ninja"),
    [](::testing::TestParamInfo<std::string> const &info) { return info.param; });

}
