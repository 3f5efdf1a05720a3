/*
 * The reports of what the link and archive scripts of our developer
 * directory read (one makefile rule each) name every library as the file
 * it is, whatever characters its folder's name holds: the build reads
 * them back as exactly those paths.
 */

#include <gtest/gtest.h>

#include <dependency/MakefileDependencyInfo.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using testsupport::ProgramResult;

namespace {

std::string const Scripts = std::string(ZENDREL_SOURCE_DIR) + "/tests/fixtures/developer/Platforms/Linux.platform/Developer/usr/bin/";

/* Folder names that a makefile rule writes with care. */
std::vector<std::string> const Folders = {
    "a b", "c#d", "e$f", "g$$h", "i%j", "k:l", "m\"n", "o;p*q", "r'&|?s", "t\\u",
    /* A backslash before what the rule escapes or reads specially. */
    "v\\$w", "x\\$$y", "z\\%a", "b\\#c", "d\\ e", "f\\\\ g", "h\\:i", "j\\",
    /* Blanks that are no spaces. */
    "k\tl", "m\rn", "o\vp", "q\fr",
};

std::string ReadFile(std::string const &path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    return contents.str();
}

/* The inputs of the one rule of the report at `path`, or a failure. */
std::vector<std::string> ReportInputs(std::string const &path)
{
    std::string text = ReadFile(path);
    ext::optional<dependency::MakefileDependencyInfo> report = dependency::MakefileDependencyInfo::Deserialize(text);
    if (!report || report->dependencyInfo().size() != 1) {
        ADD_FAILURE() << "not one makefile rule: " << text;
        return {};
    }
    return report->dependencyInfo()[0].inputs();
}

}

TEST(DependencyReports, ArchiveReportNamesEachLibraryTakenIn)
{
    std::string const ar = testsupport::FindProgram("ar");
    if (ar.empty()) {
        GTEST_SKIP() << "ar is not installed";
    }
    testsupport::TemporaryDirectory temporary;
    std::string const t = temporary.path();
    std::ofstream(t + "/a.o") << "own\n";
    std::ofstream(t + "/list") << t << "/a.o\n";

    std::vector<std::string> libraries;
    for (size_t n = 0; n < Folders.size(); ++n) {
        std::string folder = t + "/" + Folders[n];
        fs::create_directories(folder);
        std::string member = t + "/m" + std::to_string(n) + ".o";
        std::ofstream(member) << "member " << n << "\n";
        libraries.push_back(folder + "/libm.a");
        ASSERT_EQ(0, testsupport::RunProgram(ar, { "qc", libraries.back(), member }).status);
    }

    std::string report = t + "/report.d";
    std::vector<std::string> arguments = { Scripts + "archive-objects", "--dependency-file=" + report, ar, t + "/libout.a", t + "/list" };
    arguments.insert(arguments.end(), libraries.begin(), libraries.end());
    ProgramResult result = testsupport::RunProgram("/bin/sh", arguments);
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(libraries, ReportInputs(report));
}

TEST(DependencyReports, LinkReportNamesEachFileTheLinkerRead)
{
    testsupport::TemporaryDirectory temporary;
    std::string const t = temporary.path();
    std::ofstream(t + "/list") << t << "/a.o\n";

    std::vector<std::string> libraries;
    std::string read;
    for (std::string const &name : Folders) {
        fs::create_directories(t + "/" + name);
        libraries.push_back(t + "/" + name + "/libm.a");
        std::ofstream(libraries.back()) << "!<arch>\n";
        read += libraries.back() + "\n";
    }
    std::ofstream(t + "/read") << read;

    /* A driver that reports the files of "read" as GNU ld does: the
     * output, then each path as it is after two blanks. */
    std::string driver = t + "/driver";
    std::ofstream(driver) << "#!/bin/sh\n"
                             "for argument do\n"
                             "    case \"$argument\" in\n"
                             "        --dependency-file=*) report=\"${argument#--dependency-file=}\" ;;\n"
                             "    esac\n"
                             "done\n"
                             "{\n"
                             "    printf '%s: \\\\\\n' out\n"
                             "    while IFS= read -r path; do printf '  %s \\\\\\n' \"$path\"; done <'" + t + "/read'\n"
                             "    printf '  %s\\n' '" + t + "/list'\n"
                             "} >\"$report\"\n";
    fs::permissions(driver, fs::perms::owner_all);

    std::string report = t + "/report.d";
    ProgramResult result = testsupport::RunProgram("/bin/sh", { Scripts + "link-objects", "--dependency-file=" + report, driver, t + "/list", "-o", t + "/out" });
    ASSERT_EQ(0, result.status) << result.err;
    std::vector<std::string> expected = libraries;
    expected.push_back(t + "/list");
    EXPECT_EQ(expected, ReportInputs(report));
}
