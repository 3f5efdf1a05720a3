/*
 * An installed prefix must work wherever it is moved: its programs find
 * their libraries through a run path relative to themselves, never through
 * the build folder or LD_LIBRARY_PATH.
 */

#include <gtest/gtest.h>

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;
using testsupport::ProgramResult;
using testsupport::RunProgram;

namespace {

std::vector<std::string>
FilesIn(std::string const &folder)
{
    std::vector<std::string> files;
    for (fs::directory_entry const &entry : fs::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

/* The run paths recorded in an ELF file, as readelf shows them. */
std::string
RunPaths(std::string const &readelf, std::string const &file)
{
    ProgramResult result = RunProgram(readelf, { "-d", file });
    std::string paths;
    std::istringstream lines(result.out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.find("(RUNPATH)") != std::string::npos || line.find("(RPATH)") != std::string::npos) {
            std::string::size_type open = line.find('[');
            std::string::size_type close = line.rfind(']');
            if (open != std::string::npos && close != std::string::npos && close > open) {
                paths += line.substr(open + 1, close - open - 1);
            }
        }
    }
    return paths;
}

}

TEST(Install, MovedPrefixRunsItsPrograms)
{
    unsetenv("LD_LIBRARY_PATH");
    testsupport::TemporaryDirectory temporary;
    std::string installed = temporary.path() + "/installed";
    std::string moved = temporary.path() + "/elsewhere/moved";

    ProgramResult install = RunProgram(ZENDREL_CMAKE_COMMAND, { "--install", ZENDREL_BUILD_DIR, "--prefix", installed });
    ASSERT_EQ(0, install.status) << install.out << install.err;
    fs::create_directories(fs::path(moved).parent_path());
    fs::rename(installed, moved);

    std::vector<std::string> programs = FilesIn(moved + "/bin");
    std::vector<std::string> libraries = FilesIn(moved + "/lib");
    for (char const *name : { "toolfetch", "packlistdump", "prereqconv", "imageflags" }) {
        EXPECT_NE(programs.end(), std::find(programs.begin(), programs.end(), moved + "/bin/" + name)) << name;
    }
    EXPECT_NE(libraries.end(), std::find(libraries.begin(), libraries.end(), moved + "/lib/libplatformdb.so"));
    for (std::string const &program : programs) {
        EXPECT_EQ(std::string::npos, program.find("_tests")) << "test installed: " << program;
        EXPECT_EQ(std::string::npos, program.find("bench_")) << "benchmark installed: " << program;
    }

    /* Every program and library resolves each library it needs. */
    std::string readelf = testsupport::FindProgram("readelf");
    std::vector<std::string> files = programs;
    files.insert(files.end(), libraries.begin(), libraries.end());
    for (std::string const &file : files) {
        SCOPED_TRACE(file);
        ProgramResult ldd = RunProgram(testsupport::FindProgram("ldd"), { file });
        EXPECT_EQ(0, ldd.status) << ldd.err;
        EXPECT_EQ(std::string::npos, ldd.out.find("not found")) << ldd.out;
        EXPECT_EQ(std::string::npos, ldd.out.find(ZENDREL_BUILD_DIR)) << ldd.out;
        if (!readelf.empty()) {
            EXPECT_EQ("$ORIGIN/../lib", RunPaths(readelf, file));
        }
    }

    /* The build folder's own programs carry the same run path, without the
     * empty entries (the current folder) of a path padded for rewriting. */
    if (!readelf.empty()) {
        for (std::string const &program : FilesIn(testsupport::BinDir())) {
            SCOPED_TRACE(program);
            EXPECT_EQ("$ORIGIN/../lib", RunPaths(readelf, program));
        }
    }

    ProgramResult version = RunProgram(moved + "/bin/toolfetch", { "--version" });
    EXPECT_EQ(0, version.status) << version.err;
    EXPECT_EQ("toolfetch version 1 (zendrel)\n", version.out);

    ProgramResult dump = RunProgram(moved + "/bin/packlistdump", { testsupport::FixturesDir() + "/bom/branched-tree.bom" });
    EXPECT_EQ(0, dump.status) << dump.err;
    EXPECT_FALSE(dump.out.empty());

    /* The developer directory comes along, its scripts still runnable and
     * without the specifications of the planning tests; the installed
     * zendrel reads its SDKs from there. */
    std::string developer = moved + "/share/zendrel/Developer";
    std::string linker = developer + "/Platforms/Linux.platform/Developer/usr/bin/link-objects";
    EXPECT_TRUE(fs::is_regular_file(linker)) << linker;
    EXPECT_NE(fs::perms::none, fs::status(linker).permissions() & fs::perms::owner_exec) << linker;
    EXPECT_TRUE(fs::is_regular_file(developer + "/Library/Xcode/Specifications/Clang.xcspec"));
    EXPECT_FALSE(fs::exists(developer + "/Library/Xcode/Specifications/PlanningTestTools.xcspec"));
    ProgramResult sdks = RunProgram("/usr/bin/env", { "-i", "DEVELOPER_DIR=" + developer, "HOME=" + temporary.path(), moved + "/bin/zendrel", "-showsdks" });
    EXPECT_EQ(0, sdks.status) << sdks.err;
    EXPECT_NE(std::string::npos, sdks.out.find("-sdk linux\n")) << sdks.out;
}
