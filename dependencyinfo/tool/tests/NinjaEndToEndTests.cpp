/*
 * Runs the built prereqconv the way generated Ninja files do, under the real
 * ninja, and checks what ninja recorded from the depfile: paths holding
 * blanks, "#" and "$" must arrive exactly as they are on disk.
 */

#include <gtest/gtest.h>

#include <dependency/BinaryDependencyInfo.h>
#include <testsupport/Paths.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string
FindProgram(std::string const &name)
{
    char const *path = std::getenv("PATH");
    std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (!folder.empty() && ::access((folder + "/" + name).c_str(), X_OK) == 0) {
            return folder + "/" + name;
        }
    }
    return std::string();
}

/* Runs a shell command, standard error merged into the output. */
int
RunCommand(std::string const &command, std::string *output)
{
    FILE *pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        return -1;
    }
    output->clear();
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof(buffer), pipe)) > 0) {
        output->append(buffer, count);
    }
    int status = ::pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string
Quote(std::string const &text)
{
    std::string result = "'";
    for (char c : text) {
        result += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    }
    return result + "'";
}

void
WriteFile(std::string const &path, std::string const &contents)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << contents;
}

std::string
Prereqconv()
{
    return testsupport::BinDir() + "/prereqconv";
}

}

TEST(PrereqconvEndToEnd, NinjaRecordsPathsWithBlanksHashesAndDollars)
{
    std::string ninja = FindProgram("ninja");
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not found in PATH; install ninja-build to run this test";
    }
    ASSERT_EQ(0, ::access(Prereqconv().c_str(), X_OK)) << Prereqconv() << " is not built";

    testsupport::TemporaryDirectory temporary;
    std::string root = fs::canonical(temporary.path()).string();

    /* A compiler's report, escaped as compilers escape; one path relative. */
    std::string const headerA = root + "/dir with space/a#1.h";
    std::string const headerB = root + "/cost$x/b $$.h";
    std::string const relative = root + "/rel dir/c#$.h";
    WriteFile(root + "/in.d",
        "out.txt: " + root + "/dir\\ with\\ space/a\\#1.h \\\n"
        "  " + root + "/cost$$x/b\\ $$$$.h \\\n"
        "  rel\\ dir/c\\#$$.h\n");

    /* A linker's report: paths byte for byte. */
    std::string const library = root + "/lib # $ dir/libz.a";
    dependency::BinaryDependencyInfo binary;
    binary.dependencyInfo().inputs() = { library };
    binary.dependencyInfo().outputs() = { root + "/out.txt" };
    std::vector<uint8_t> bytes = binary.serialize();
    WriteFile(root + "/in.dat", std::string(bytes.begin(), bytes.end()));

    for (std::string const &path : { headerA, headerB, relative, library }) {
        WriteFile(path, "");
    }

    WriteFile(root + "/build.ninja",
        "rule convert\n"
        "  command = " + Prereqconv() + " --name $out --output $out.d makefile:in.d binary:in.dat && touch $out\n"
        "  depfile = $out.d\n"
        "  deps = gcc\n"
        "build out.txt: convert\n");

    std::string output;
    ASSERT_EQ(0, RunCommand(Quote(ninja) + " -C " + Quote(root), &output)) << output;
    ASSERT_EQ(0, RunCommand(Quote(ninja) + " -C " + Quote(root) + " -t deps out.txt", &output)) << output;

    std::vector<std::string> recorded;
    std::stringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.compare(0, 4, "    ") == 0) {
            recorded.push_back(line.substr(4));
        }
    }
    EXPECT_EQ(std::vector<std::string>({ headerA, headerB, relative, library }), recorded) << output;
}

TEST(PrereqconvEndToEnd, FailedWriteKeepsTheOldDepfile)
{
    ASSERT_EQ(0, ::access(Prereqconv().c_str(), X_OK)) << Prereqconv() << " is not built";

    testsupport::TemporaryDirectory temporary;
    std::string root = temporary.path();
    WriteFile(root + "/in.d", "x: a\n");
    WriteFile(root + "/out.d", "old");

    std::string output;
    std::string missing = root + "/missing/out.d";
    EXPECT_EQ(1, RunCommand(Quote(Prereqconv()) + " -n x -o " + Quote(missing) + " makefile:" + Quote(root + "/in.d"), &output));
    EXPECT_EQ("error: failed to write " + missing + ": No such file or directory\n", output);

    EXPECT_EQ(1, RunCommand(Quote(Prereqconv()) + " -n x -o " + Quote(root + "/out.d") + " makefile:" + Quote(root + "/missing.d"), &output));
    EXPECT_EQ("error: failed to open " + root + "/missing.d\n", output);

    std::ifstream stream(root + "/out.d");
    std::string contents((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ("old", contents);
    EXPECT_EQ(2, std::distance(fs::directory_iterator(root), fs::directory_iterator()));
}

TEST(PrereqconvEndToEnd, VersionFromTheRealProgram)
{
    ASSERT_EQ(0, ::access(Prereqconv().c_str(), X_OK)) << Prereqconv() << " is not built";
    std::string output;
    EXPECT_EQ(0, RunCommand(Quote(Prereqconv()) + " --version", &output));
    EXPECT_EQ("prereqconv version 1\n", output);
}
