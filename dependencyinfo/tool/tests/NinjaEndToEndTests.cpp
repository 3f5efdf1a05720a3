/*
 * Runs the built prereqconv the way generated Ninja files do, under the real
 * ninja, and checks what ninja recorded from the depfile: paths holding
 * blanks, "#" and "$" must arrive exactly as they are on disk.
 */

#include <gtest/gtest.h>

#include <dependency/BinaryDependencyInfo.h>
#include <dependency/ScriptMarkList.h>
#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::ProgramResult;
using testsupport::RunProgram;

namespace {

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
    std::string ninja = testsupport::FindProgram("ninja");
    // A missing ninja skips the test, as it is a tool of the machine; a missing prereqconv below
    // is a failure, as the build should have made it.
    if (ninja.empty()) {
        GTEST_SKIP() << "ninja not found in PATH; install ninja-build to run this test";
    }
    ASSERT_EQ(0, ::access(Prereqconv().c_str(), X_OK)) << Prereqconv() << " is not built";

    testsupport::TemporaryDirectory temporary;
    // Paths are compared as text at the end, so links in the temporary folder's own path are
    // resolved first.
    std::string root = fs::canonical(temporary.path()).string();

    /* A compiler's report, escaped as compilers escape; one path relative. */
    std::string const headerA = root + "/dir with space/a#1.h";
    std::string const headerB = root + "/cost$x/b $$.h";
    // The report names this file as "rel dir/c#$.h" relative to the build folder, yet it is
    // expected back as an absolute path under root.
    std::string const relative = root + "/rel dir/c#$.h";
    WriteFile(root + "/in.d",
        "out.txt: " + root + "/dir\\ with\\ space/a\\#1.h \\\n"
        "  " + root + "/cost$$x/b\\ $$$$.h \\\n"
        "  rel\\ dir/c\\#$$.h\n");

    /* A linker's report: paths byte for byte. */
    std::string const library = root + "/lib # $ dir/libz.a";
    // Serialised by the library's own writer; the path goes in with no escaping, so its blank, "#"
    // and "$" must gain their escapes only when the depfile is written.
    dependency::BinaryDependencyInfo binary;
    binary.version() = "ld-1";
    binary.dependencyInfo().inputs() = { library };
    binary.dependencyInfo().outputs() = { root + "/out.txt" };
    std::vector<uint8_t> bytes = binary.serialize();
    WriteFile(root + "/in.dat", std::string(bytes.begin(), bytes.end()));

    for (std::string const &path : { headerA, headerB, relative, library }) {
        WriteFile(path, "");
    }

    // The converter writes just the depfile, so "touch" makes the output itself. "deps = gcc" has
    // ninja read the depfile into its own dependency log, which the second ninja run prints. The
    // inputs are named relative to root, where "-C" makes ninja run the command.
    WriteFile(root + "/build.ninja",
        "rule convert\n"
        "  command = " + Prereqconv() + " --name $out --output $out.d makefile:in.d binary:in.dat && touch $out\n"
        "  depfile = $out.d\n"
        "  deps = gcc\n"
        "build out.txt: convert\n");

    ProgramResult build = RunProgram(ninja, { "-C", root });
    ASSERT_EQ(0, build.status) << build.out << build.err;
    // Only prints what the build above recorded for out.txt; it builds nothing.
    ProgramResult deps = RunProgram(ninja, { "-C", root, "-t", "deps", "out.txt" });
    ASSERT_EQ(0, deps.status) << deps.out << deps.err;

    std::vector<std::string> recorded;
    std::stringstream lines(deps.out);
    std::string line;
    while (std::getline(lines, line)) {
        // Ninja prints a heading line for the output, then one dependency to a line after four
        // blanks. Cutting exactly four characters keeps blanks that belong to the path.
        if (line.compare(0, 4, "    ") == 0) {
            recorded.push_back(line.substr(4));
        }
    }
    // The order counts too: the makefile's three paths, then the binary's one, as the inputs stand
    // in the command.
    EXPECT_EQ(std::vector<std::string>({ headerA, headerB, relative, library }), recorded) << deps.out << deps.err;
}

TEST(PrereqconvEndToEnd, FailedWriteKeepsTheOldDepfile)
{
    ASSERT_EQ(0, ::access(Prereqconv().c_str(), X_OK)) << Prereqconv() << " is not built";

    testsupport::TemporaryDirectory temporary;
    std::string root = temporary.path();
    WriteFile(root + "/in.d", "x: a\n");
    WriteFile(root + "/out.d", "old");

    // The parent folder does not exist and must not be made by the program; the entry count at the
    // end would show it.
    std::string missing = root + "/missing/out.d";
    ProgramResult unwritable = RunProgram(Prereqconv(), { "-n", "x", "-o", missing, "makefile:" + root + "/in.d" });
    EXPECT_EQ(1, unwritable.status);
    EXPECT_EQ("", unwritable.out);
    EXPECT_EQ("error: failed to write " + missing + ": No such file or directory\n", unwritable.err);

    // Here the output could be written but the input cannot be read, so the existing out.d must
    // keep its contents.
    ProgramResult unreadable = RunProgram(Prereqconv(), { "-n", "x", "-o", root + "/out.d", "makefile:" + root + "/missing.d" });
    EXPECT_EQ(1, unreadable.status);
    EXPECT_EQ("", unreadable.out);
    EXPECT_EQ("error: failed to open " + root + "/missing.d\n", unreadable.err);

    std::ifstream stream(root + "/out.d");
    std::string contents((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    EXPECT_EQ("old", contents);
    // The two entries are in.d and out.d; a temporary file left behind would make three.
    EXPECT_EQ(2, std::distance(fs::directory_iterator(root), fs::directory_iterator()));
}

TEST(PrereqconvEndToEnd, InputsThatAreNotRegularFilesFailWithoutWaiting)
{
    ASSERT_EQ(0, ::access(Prereqconv().c_str(), X_OK)) << Prereqconv() << " is not built";

    testsupport::TemporaryDirectory temporary;
    std::string fifo = temporary.path() + "/in.d";
    // Nothing opens the other end, so a plain blocking open for reading would wait for ever. The
    // second input, /dev/zero, opens at once but never reaches an end.
    ASSERT_EQ(0, ::mkfifo(fifo.c_str(), 0600));
    for (std::string const &input : { "makefile:" + fifo, std::string("binary:/dev/zero") }) {
        SCOPED_TRACE(input);
        ProgramResult result = RunProgram(Prereqconv(), { "-n", "x", "-o", temporary.path() + "/out.d", input });
        EXPECT_EQ(1, result.status);
        // The message holds the path without its format: "binary:/dev/zero" is reported as
        // "/dev/zero".
        EXPECT_EQ("error: failed to open " + input.substr(input.find(':') + 1) + "\n", result.err);
    }
}

TEST(PrereqconvEndToEnd, VersionFromTheRealProgram)
{
    ASSERT_EQ(0, ::access(Prereqconv().c_str(), X_OK)) << Prereqconv() << " is not built";
    ProgramResult result = RunProgram(Prereqconv(), { "--version" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("prereqconv version 1\n", result.out);
    EXPECT_EQ("", result.err);
}

namespace {

// Joins seconds and nanoseconds into one number, so that times can be compared with plain
// operators. A file that cannot be examined gives -1, which is below the times the tests work with
// and so fails their "greater than" checks.
long long
ModifiedNanoseconds(std::string const &path)
{
    struct stat status;
    if (::stat(path.c_str(), &status) != 0) {
        return -1;
    }
    return static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec;
}

/* Writes `contents` to `path` and dates it to a moment of 2020. */
void
WriteOld(std::string const &path, std::string const &contents)
{
    WriteFile(path, contents);
    struct timespec times[2] = { { 1577836800, 0 }, { 1577836800, 0 } };
    ASSERT_EQ(0, ::utimensat(AT_FDCWD, path.c_str(), times, 0));
}

}

/* The mark is written anew only when what the outputs hold changed since:
 * a header put back older than it was, with the same size, counts. The
 * run stamp beside it is written every time, and never after a mark that
 * moved. */
TEST(PrereqconvEndToEnd, MarkMovesOnlyWhenTheOutputsChanged)
{
    ASSERT_EQ(0, ::access(Prereqconv().c_str(), X_OK)) << Prereqconv() << " is not built";

    testsupport::TemporaryDirectory temporary;
    std::string root = temporary.path();
    std::string header = root + "/inc/v.h";
    std::string mark = root + "/.mark";
    WriteOld(header, "#define V 10\n");
    // One mark stands for two outputs, a header and a folder "gen" that does not exist yet; its
    // coming is one of the steps below.
    std::string list = dependency::SerializeScriptMarks({ { mark, { header, root + "/gen" } } });
    WriteFile(root + "/marks.list", list);

    // Runs the program once and returns the mark's time afterwards, whether or not that run wrote
    // it.
    auto update = [&]() {
        ProgramResult result = RunProgram(Prereqconv(), { "--mark", mark, "--script-marks", root + "/marks.list" });
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ("", result.err);
        return ModifiedNanoseconds(mark);
    };

    struct Step {
        char const *name;
        std::function<void()> change;
        bool moves;
    };
    // The steps build on each other: each is compared with the state the one before it left. The
    // third passes only because the second already recorded the header with V 20, and the fifth
    // changes the file the fourth made.
    Step const steps[] = {
        { "nothing changed", [] {}, false },
        { "an older header of the same size", [&] { WriteOld(header, "#define V 20\n"); }, true },
        { "the same bytes and time again", [&] { WriteOld(header, "#define V 20\n"); }, false },
        { "a folder came", [&] { WriteFile(root + "/gen/x.txt", "x"); }, true },
        { "a file deep in it changed in place", [&] { WriteOld(root + "/gen/x.txt", "y"); }, true },
        { "the mark went", [&] { fs::remove(mark); }, true },
        /* As a build starts, the run stamp of a script with an output
         * missing is removed. */
        { "the run stamp went", [&] { fs::remove(mark + ".run"); }, false },
    };
    // With no earlier mark the first run has to write one; had it not, the time would be -1.
    long long last = update();
    ASSERT_GT(last, 0);
    long long ran = ModifiedNanoseconds(mark + ".run");
    for (Step const &step : steps) {
        SCOPED_TRACE(step.name);
        /* Let a move show on the file system's clock. */
        long long before = std::max(ModifiedNanoseconds(mark), ran);
        // File times advance in ticks, and two writes within one tick get the same time. A scratch
        // file is rewritten until its time passes both the mark's and the run stamp's, so a later
        // write of either must show as newer. It lies outside the declared outputs and so does not
        // count as a change.
        do {
            WriteFile(root + "/tick", "");
        } while (ModifiedNanoseconds(root + "/tick") <= before);
        step.change();
        long long now = update();
        EXPECT_EQ(step.moves, now != last);
        // Holds for steps that leave the mark alone too, and for the step that removed the stamp,
        // where a stamp not written again would read as -1.
        EXPECT_GT(ModifiedNanoseconds(mark + ".run"), ran);
        if (step.moves) {
            // Equal times are allowed, as both files may be written within one tick. When the mark
            // stays, the new stamp is rightly later than it, so the check is left out.
            EXPECT_LE(ModifiedNanoseconds(mark + ".run"), now);
        }
        last = now;
        ran = ModifiedNanoseconds(mark + ".run");
    }
}
