#include <gtest/gtest.h>
#include "Converter.h"
#include "FileReplacer.h"

#include <dependency/BinaryDependencyInfo.h>
#include <libutil/MemoryFilesystem.h>
#include <process/MemoryContext.h>

#include <sstream>

namespace {

std::string const HelpText =
    "Usage: prereqconv [options] [inputs]\n"
    "\n"
    "Converts dependency info to Ninja format.\n"
    "\n"
    "Information:\n"
    "  -h, --help\n"
    "  -v, --version\n"
    "\n"
    "Conversion Options:\n"
    "  -o, --output\n"
    "  -n, --name\n"
    "  -x, --exclude\n"
    "\n"
    "Inputs:\n"
    "  <format>:<path>\n"
    "  format: makefile, binary, directory\n"
    "\n";

/* Writes into the memory filesystem, or fails like a full disk. */
class MemoryFileReplacer : public prereqconv::FileReplacer {
public:
    libutil::MemoryFilesystem *filesystem;
    bool fail = false;

    explicit MemoryFileReplacer(libutil::MemoryFilesystem *filesystem) : filesystem(filesystem) {}

    bool
    replace(std::vector<uint8_t> const &contents, std::string const &path, std::string *error) override
    {
        if (fail || !filesystem->write(contents, path)) {
            *error = "failed to write " + path + ": No space left on device";
            return false;
        }
        return true;
    }
};

/* A memory filesystem in which the folder "/work/locked" cannot be listed. */
class LockingFilesystem : public libutil::MemoryFilesystem {
public:
    bool
    readDirectory(std::string const &path, bool recursive, std::function<void(std::string const &)> const &cb) const override
    {
        return path != "/work/locked" && libutil::MemoryFilesystem::readDirectory(path, recursive, cb);
    }
};

struct Result {
    int status;
    std::string out;
    std::string err;
};

class ConverterTest : public testing::Test {
protected:
    LockingFilesystem filesystem;
    MemoryFileReplacer replacer { &filesystem };

    Result
    run(std::vector<std::string> const &args)
    {
        process::MemoryContext context("/usr/bin/prereqconv", "/work", args, {});
        std::ostringstream out;
        std::ostringstream err;
        int status = prereqconv::Run(&filesystem, &replacer, &context, out, err);
        return { status, out.str(), err.str() };
    }

    std::string
    depfile()
    {
        return filesystem.contents("/work/out.d").value_or("<none>");
    }
};

std::vector<uint8_t>
BinaryReport(std::vector<std::string> const &inputs)
{
    dependency::BinaryDependencyInfo info;
    info.version() = "ld-1";
    info.missing() = { "/not/found" };
    info.dependencyInfo().inputs() = inputs;
    info.dependencyInfo().outputs() = { "/out/binary" };
    return info.serialize();
}

}

TEST_F(ConverterTest, HelpVersionAndUsageErrors)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out;
        std::string err;
    };
    std::string const missing = "error: missing option(s)\n\n" + HelpText;
    Case const cases[] = {
        { {}, 1, "", missing },
        { { "-o", "d", "-n", "x" }, 1, "", missing },
        { { "binary:/a", "-o", "d" }, 1, "", missing },
        { { "binary:/a", "-n", "x" }, 1, "", missing },
        { { "-h" }, 0, "", HelpText },
        { { "-h", "-q" }, 1, "", "error: unknown argument -q\n\n" + HelpText },
        { { "-v", "-h" }, 0, "", HelpText },
        { { "--version" }, 0, "prereqconv version 1\n", "" },
        { { "xml:/a" }, 1, "", "error: unknown format xml\n\n" + HelpText },
        { { "binary:" }, 1, "", "error: unknown input binary: (use format:/path/to/input)\n\n" + HelpText },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Result result = run(c.args);
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(c.out, result.out);
        EXPECT_EQ(c.err, result.err);
    }
    EXPECT_TRUE(filesystem.writes().empty());
}

TEST_F(ConverterTest, MergesInputsOfEveryReportInOrder)
{
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: x\n"));
    ASSERT_TRUE(filesystem.addFile("/work/b.d", "b: y z\nc: \\\n  src/w\n"));
    ASSERT_TRUE(filesystem.addFile("/work/l.dat", BinaryReport({ "/v" })));
    ASSERT_TRUE(filesystem.addFile("/res/one", "1"));
    ASSERT_TRUE(filesystem.addFile("/res/sub/two", "2"));

    Result result = run({ "makefile:/work/a.d", "-n", "NAME", "makefile:/work/b.d", "binary:/work/l.dat", "directory:/res", "-o", "/work/out.d" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("", result.err);
    EXPECT_EQ("", result.out);
    EXPECT_EQ(
        "NAME: \\\n"
        "  /work/x \\\n"
        "  /work/y \\\n"
        "  /work/z \\\n"
        "  /work/src/w \\\n"
        "  /v \\\n"
        "  /res/one \\\n"
        "  /res/sub \\\n"
        "  /res/sub/two",
        depfile());
}

TEST_F(ConverterTest, ReportsWithoutInputsGiveRuleOnly)
{
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "# nothing\n"));
    ASSERT_TRUE(filesystem.addFile("/work/l.dat", BinaryReport({})));
    Result result = run({ "-n", "x.o", "-o", "/work/out.d", "makefile:/work/a.d", "binary:/work/l.dat" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("x.o:", depfile());
}

TEST_F(ConverterTest, NonFolderDirectoryInputOnlyWarns)
{
    ASSERT_TRUE(filesystem.addFile("/work/file", "x"));
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: in\n"));
    Result result = run({ "-n", "x", "-o", "/work/out.d", "directory:/work/file", "makefile:/work/a.d" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("warning: ignoring non-directory /work/file\n", result.err);
    EXPECT_EQ("x: \\\n  /work/in", depfile());
}

TEST_F(ConverterTest, FolderThroughSymbolicLinkIsRead)
{
    ASSERT_TRUE(filesystem.addFile("/work/real/a.h", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/link", "real"));
    Result result = run({ "-n", "x", "-o", "/work/out.d", "directory:/work/link" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    EXPECT_EQ("x: \\\n  /work/link/a.h", depfile());
}

/* A link that names nothing would be a missing file to Ninja, and the
 * step would never be current; links that name something stay. */
TEST_F(ConverterTest, FolderLinksThatNameNothingAreLeftOut)
{
    ASSERT_TRUE(filesystem.addFile("/work/dir/a", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/dir/to-a", "a"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/dir/gone", "missing"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/dir/sub/up", "../../dir"));
    Result result = run({ "-n", "x", "-o", "/work/out.d", "directory:/work/dir" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    std::string text = depfile();
    EXPECT_EQ(std::string::npos, text.find("/work/dir/gone")) << text;
    for (char const *kept : { "/work/dir/a ", "/work/dir/to-a", "/work/dir/sub ", "/work/dir/sub/up" }) {
        EXPECT_NE(std::string::npos, (text + " ").find(kept)) << kept << "\n" << text;
    }
}

/* What a later step makes inside a copied folder is left out, the path
 * itself and all below it, however the path is spelled; a path that only
 * begins with the same letters stays. */
TEST_F(ConverterTest, ExcludedPathsAreLeftOutWithWhatIsBelowThem)
{
    for (char const *name : { "a", "made.txt", "gen/one", "gen/two", "general" }) {
        ASSERT_TRUE(filesystem.addFile(std::string("/work/dir/") + name, "x"));
    }
    Result result = run({ "-n", "x", "-o", "/work/out.d", "directory:/work/dir", "-x", "/work/dir/made.txt", "--exclude", "dir/./gen/" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    std::string text = depfile() + " ";
    for (char const *left : { "/work/dir/made.txt", "/work/dir/gen ", "/work/dir/gen/" }) {
        EXPECT_EQ(std::string::npos, text.find(left)) << left << "\n" << text;
    }
    for (char const *kept : { "/work/dir/a ", "/work/dir/general " }) {
        EXPECT_NE(std::string::npos, text.find(kept)) << kept << "\n" << text;
    }
}

TEST_F(ConverterTest, NamesTheDepfileCannotCarryAreRefused)
{
    ASSERT_TRUE(filesystem.addFile("/work/out.d", "old"));
    ASSERT_TRUE(filesystem.addFile("/work/dir/a", "x"));
    for (std::string const name : { "x\ry", "a:b", "x\ty" }) {
        SCOPED_TRACE(name);
        Result result = run({ "-n", name, "-o", "/work/out.d", "directory:/work/dir" });
        EXPECT_EQ(1, result.status);
        EXPECT_EQ(0u, result.err.find("error: cannot write path to a depfile: ")) << result.err;
        EXPECT_EQ("old", depfile());
    }
}

/* Inputs Ninja would read back as other paths are left out, each with a
 * line naming it; the others stay, in order. */
TEST_F(ConverterTest, InputsNinjaCannotReadBackAreLeftOutWithAWarning)
{
    for (char const *name : { "a", "b\nc", "d", "e" }) {
        ASSERT_TRUE(filesystem.addFile(std::string("/work/dir/") + name, "x"));
    }
    std::vector<uint8_t> report = BinaryReport({ "/lib/a\tb.a", "/lib/a:", "/lib/it's/libz.a", "/lib/it\\'s/libz.a", "/lib/x\"y/libz.a",
        "/lib/x*y;z/libz.a", "/lib/odd\\", "/lib/c:d/libz.a", "/lib/e\\\\", "/lib/$ #:%\\ /libz.a" });
    ASSERT_TRUE(filesystem.addFile("/work/tab.dat", std::string(report.begin(), report.end())));

    Result result = run({ "-n", "x", "-o", "/work/out.d", "directory:/work/dir", "binary:/work/tab.dat" });
    EXPECT_EQ(0, result.status) << result.err;
    auto left = [](std::string const &character, std::string const &path) {
        return "warning: ninja cannot read the character '" + character + "' of the path '" + path +
            "' back from a depfile: a change to that file does not make x again\n";
    };
    EXPECT_EQ(left("\\n", "/work/dir/b\\nc") + left("\\t", "/lib/a\\tb.a") + left(":", "/lib/a:") + left("'", "/lib/it's/libz.a") +
            left("\"", "/lib/x\"y/libz.a") + left("*", "/lib/x*y;z/libz.a") + left("\\", "/lib/odd\\"),
        result.err);
    EXPECT_EQ("x: \\\n  /work/dir/a \\\n  /work/dir/d \\\n  /work/dir/e \\\n  /lib/it\\'s/libz.a \\\n  /lib/c:d/libz.a \\\n  /lib/e\\\\ \\\n"
              "  /lib/$$\\ \\#:%\\\\\\ /libz.a",
        depfile());
}

TEST_F(ConverterTest, WhatTheDepfileWritesReadsBackAsAMakefileInput)
{
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: /p/c:d.h /p/50%.h /p/a\\\\b\n"));
    Result result = run({ "-n", "x%", "-o", "/work/out.d", "makefile:/work/a.d" });
    ASSERT_EQ(0, result.status) << result.err;
    std::string first = depfile();
    result = run({ "-n", "x%", "-o", "/work/out.d", "makefile:/work/out.d" });
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(first, depfile());
}

TEST_F(ConverterTest, BadInputFailsBeforeAnythingIsWritten)
{
    ASSERT_TRUE(filesystem.addFile("/work/good.d", "a: b\n"));
    ASSERT_TRUE(filesystem.addFile("/work/bad.d", "a: b: c\n"));
    ASSERT_TRUE(filesystem.addFile("/work/bad.dat", std::string("\x10no-nul", 7)));
    ASSERT_TRUE(filesystem.addFile("/work/empty.dat", ""));
    ASSERT_TRUE(filesystem.addFile("/work/unversioned.dat", std::string("\x10/in\0", 5)));
    ASSERT_TRUE(filesystem.addFile("/work/locked/a", "x"));
    ASSERT_TRUE(filesystem.addFile("/work/out.d", "old"));

    struct Case {
        std::string input;
        std::string err;
    };
    Case const cases[] = {
        { "makefile:/work/missing.d", "error: failed to open /work/missing.d\n" },
        { "binary:/work/missing.dat", "error: failed to open /work/missing.dat\n" },
        { "makefile:/work/bad.d", "error: invalid makefile dependency info\n" },
        { "binary:/work/bad.dat", "error: invalid binary dependency info\n" },
        { "binary:/work/empty.dat", "error: invalid binary dependency info\n" },
        { "binary:/work/unversioned.dat", "error: invalid binary dependency info\n" },
        { "directory:/work/missing", "error: failed to open /work/missing\n" },
        { "directory:/work/locked", "error: invalid directory\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.input);
        filesystem.clearRecords();
        Result result = run({ "-n", "x", "-o", "/work/out.d", "makefile:/work/good.d", c.input, "makefile:/work/good.d" });
        EXPECT_EQ(1, result.status);
        EXPECT_EQ(c.err, result.err);
        EXPECT_TRUE(filesystem.writes().empty());
        EXPECT_EQ("old", depfile());
    }
}

TEST_F(ConverterTest, FailedWriteIsOneErrorLineAndStatusOne)
{
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: b\n"));
    ASSERT_TRUE(filesystem.addFile("/work/out.d", "old"));
    replacer.fail = true;

    Result result = run({ "-n", "x", "-o", "/work/out.d", "makefile:/work/a.d" });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: failed to write /work/out.d: No space left on device\n", result.err);
    EXPECT_EQ("old", depfile());
}

TEST_F(ConverterTest, PathsWithSpecialCharactersAreEscaped)
{
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: /dir\\ with\\ space/x\\#1 /d/$$cost\n"));
    Result result = run({ "-n", "out file", "-o", "/work/out.d", "makefile:/work/a.d" });
    EXPECT_EQ(0, result.status);
    /* "$$" is how compilers write a path's "$"; it must reach Ninja as "$$" again. */
    EXPECT_EQ("out\\ file: \\\n  /dir\\ with\\ space/x\\#1 \\\n  /d/$$cost", depfile());
}
