/*
 * The reports of what the link and archive scripts of our developer
 * directory read (one makefile rule each) name every library as the file
 * it is, whatever characters its folder's name holds: the build reads
 * them back as exactly those paths. A path holding a line feed, which no
 * makefile rule can hold, is left out, and the others stay.
 */

#include <gtest/gtest.h>

#include <dependency/MakefileDependencyInfo.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <algorithm>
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

/* Folder names that no makefile rule can hold: one among the others, and
 * the last. */
std::string const LineFeedFolder = "w\nx";
std::string const LastLineFeedFolder = "y\n  z \\";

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

    std::vector<std::string> folders = Folders;
    folders.insert(folders.begin() + 3, LineFeedFolder);
    folders.push_back(LastLineFeedFolder);
    std::vector<std::string> libraries;
    std::vector<std::string> reported;
    for (size_t n = 0; n < folders.size(); ++n) {
        std::string folder = t + "/" + folders[n];
        fs::create_directories(folder);
        std::string member = t + "/m" + std::to_string(n) + ".o";
        std::ofstream(member) << "member " << n << "\n";
        libraries.push_back(folder + "/libm.a");
        ASSERT_EQ(0, testsupport::RunProgram(ar, { "qc", libraries.back(), member }).status);
        if (folders[n].find('\n') == std::string::npos) {
            reported.push_back(libraries.back());
        }
    }

    std::string report = t + "/report.d";
    std::vector<std::string> arguments = { Scripts + "archive-objects", "--dependency-file=" + report, ar, t + "/libout.a", t + "/list" };
    arguments.insert(arguments.end(), libraries.begin(), libraries.end());
    ProgramResult result = testsupport::RunProgram("/bin/sh", arguments);
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(reported, ReportInputs(report));

    /* Every library went in, the one of the line feed among them. */
    ProgramResult members = testsupport::RunProgram(ar, { "t", t + "/libout.a" });
    ASSERT_EQ(0, members.status) << members.err;
    EXPECT_EQ(folders.size() + 1, static_cast<size_t>(std::count(members.out.begin(), members.out.end(), '\n'))) << members.out;
}

TEST(DependencyReports, LinkReportNamesEachFileTheLinkerRead)
{
    testsupport::TemporaryDirectory temporary;
    std::string const t = temporary.path();
    std::ofstream(t + "/list") << t << "/a.o\n";

    std::vector<std::string> folders = Folders;
    folders.insert(folders.begin() + 3, LineFeedFolder);
    folders.push_back(LastLineFeedFolder);
    std::vector<std::string> libraries;
    std::vector<std::string> expected;
    for (std::string const &name : folders) {
        fs::create_directories(t + "/" + name);
        libraries.push_back(t + "/" + name + "/libm.a");
        std::ofstream(libraries.back()) << "!<arch>\n";
        if (name.find('\n') == std::string::npos) {
            expected.push_back(libraries.back());
        }
    }
    libraries.insert(libraries.end() - 1, t + "/list");
    expected.push_back(t + "/list");

    /* What GNU ld reports: the output, then each path as it is after two
     * blanks, all but the last followed by " \", then an empty line and
     * a rule of each path alone. */
    std::string reported = "out: \\\n";
    for (size_t n = 0; n < libraries.size(); ++n) {
        reported += "  " + libraries[n] + (n + 1 < libraries.size() ? " \\\n" : "\n");
    }
    for (std::string const &path : libraries) {
        reported += "\n" + path + ":\n";
    }
    std::ofstream(t + "/reported") << reported;

    /* A driver that writes that report where the link asks for one. */
    std::string driver = t + "/driver";
    std::ofstream(driver) << "#!/bin/sh\n"
                             "for argument do\n"
                             "    case \"$argument\" in\n"
                             "        --dependency-file=*) report=\"${argument#--dependency-file=}\" ;;\n"
                             "    esac\n"
                             "done\n"
                             "cat '" + t + "/reported' >\"$report\"\n";
    fs::permissions(driver, fs::perms::owner_all);

    std::string report = t + "/report.d";
    ProgramResult result = testsupport::RunProgram("/bin/sh", { Scripts + "link-objects", "--dependency-file=" + report, driver, t + "/list", "-o", t + "/out" });
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(expected, ReportInputs(report));
}

TEST(DependencyReports, LinkReportNamesTheOutputWhateverTheScriptAdds)
{
    /* The words the script adds after the line (a version script, the
     * names it requires, the cache's option) leave the report's rule
     * about the output. */
    testsupport::TemporaryDirectory temporary;
    std::string const t = temporary.path();
    std::ofstream(t + "/list") << t << "/a.o\n";
    std::ofstream(t + "/a.o") << "object\n";
    std::ofstream(t + "/exported") << "_visible\n";
    std::string driver = t + "/driver";
    std::ofstream(driver) << "#!/bin/sh\n"
                             "for argument do\n"
                             "    case \"$argument\" in\n"
                             "        -###) echo ' \"/usr/bin/ld.lld\" \"-o\" \"out\"' >&2; exit 0 ;;\n"
                             "        --dependency-file=*) report=\"${argument#--dependency-file=}\" ;;\n"
                             "    esac\n"
                             "done\n"
                             "printf 'out: \\\\\\n  " + t + "/a.o\\n' >\"$report\"\n";
    fs::permissions(driver, fs::perms::owner_all);

    std::string report = t + "/report.d";
    for (std::vector<std::string> const &words : std::vector<std::vector<std::string>>{
        {},
        { "-exported_symbols_list", t + "/exported" },
        { "-cache_path_lto", t + "/cache" },
    }) {
        SCOPED_TRACE(::testing::PrintToString(words));
        std::vector<std::string> arguments = { Scripts + "link-objects", "--dependency-file=" + report, driver, t + "/list" };
        arguments.insert(arguments.end(), words.begin(), words.end());
        arguments.insert(arguments.end(), { "-o", t + "/out" });
        ProgramResult result = testsupport::RunProgram("/bin/sh", arguments);
        ASSERT_EQ(0, result.status) << result.err;
        ext::optional<dependency::MakefileDependencyInfo> read = dependency::MakefileDependencyInfo::Deserialize(ReadFile(report));
        ASSERT_TRUE(read && read->dependencyInfo().size() == 1) << ReadFile(report);
        EXPECT_EQ(std::vector<std::string>({ t + "/out" }), read->dependencyInfo()[0].outputs());
        EXPECT_EQ(std::vector<std::string>({ t + "/a.o" }), read->dependencyInfo()[0].inputs());
    }
}
