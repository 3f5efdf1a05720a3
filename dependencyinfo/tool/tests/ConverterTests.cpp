/*
 * Drives the whole converter through its argument list, with the filesystem, the file replacer and
 * the process context held in memory, and checks the exit status, the two output streams and the
 * depfile it writes. Each test first adds reports and other files, then calls run and looks at the
 * result. The filesystem lasts for the whole test, so later runs in a test see the depfile and the
 * links that earlier ones left. Many tests go through a table of cases, with a trace that names
 * the case when a check fails.
 */
#include <gtest/gtest.h>
#include "Converter.h"

#include <dependency/BinaryDependencyInfo.h>
#include <dependency/ScriptMarkList.h>
#include <libutil/FSUtil.h>
#include <libutil/FileReplacer.h>
#include <libutil/MemoryFilesystem.h>
#include <process/MemoryContext.h>

#include <sstream>

namespace {

// Compared in full with what the converter prints, so a change to its help must be made here too.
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
    "  -L, --link-folder\n"
    "  -m, --made-later\n"
    "  -s, --script-marks\n"
    "  -M, --mark\n"
    "\n"
    "Inputs:\n"
    "  <format>:<path>\n"
    "  format: makefile, binary, directory, maybe-directory\n"
    "\n";

/* Writes into the memory filesystem, or fails like a full disk. */
class MemoryFileReplacer : public libutil::FileReplacer {
public:
    // Not owned; the fixture below passes its own filesystem.
    libutil::MemoryFilesystem *filesystem;
    // A test sets this to make every later replace fail.
    bool fail = false;

    explicit MemoryFileReplacer(libutil::MemoryFilesystem *filesystem) : filesystem(filesystem) {}

    bool
    replace(std::vector<uint8_t> const &contents, std::string const &path, std::string *error) override
    {
        // When fail is set the write is not even tried, so the earlier contents of the path stay
        // as they were.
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
        // The folder still exists for every other call; only listing it fails. That separates
        // "cannot be listed" from "is not there", for which the converter has another error. The
        // path is compared as text, so only this spelling is locked.
        return path != "/work/locked" && libutil::MemoryFilesystem::readDirectory(path, recursive, cb);
    }
};

// What one run gave back: the value returned by Run and everything it wrote to each stream.
struct Result {
    int status;
    std::string out;
    std::string err;
};

// GoogleTest makes a new fixture for each test, so every test starts with an empty filesystem and
// a replacer that does not fail.
class ConverterTest : public testing::Test {
protected:
    LockingFilesystem filesystem;
    // Declared after the filesystem because it keeps a pointer to it: members are destroyed in
    // reverse order, so the pointer holds as long as the replacer lives.
    MemoryFileReplacer replacer { &filesystem };

    // The context is new on each call while the filesystem stays. Relative paths in arguments and
    // reports are taken from /work.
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
        // No depfile the converter writes looks like this, so a missing file fails a comparison
        // visibly instead of passing for an empty one.
        return filesystem.contents("/work/out.d").value_or("<none>");
    }
};

// A binary report with the given inputs. It also names a missing file and an output, neither of
// which a depfile may list: the expected texts of the tests have only the inputs.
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
    // The first four lack, in turn, everything, an input, a name and an output. Help wins over the
    // version when both are asked for, but an unknown argument wins over help. Help goes to the
    // error stream even when the status is 0, while the version goes to the output stream. The
    // last case has all it needs and fails only on opening the list of marks.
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
        { { "--mark", "/m" }, 1, "", "error: --mark goes with --script-marks alone\n\n" + HelpText },
        { { "--script-marks", "/work/missing.list", "-n", "x", "-o", "d", "binary:/a" }, 1, "", "error: failed to open /work/missing.list\n" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        Result result = run(c.args);
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(c.out, result.out);
        EXPECT_EQ(c.err, result.err);
    }
    // Checked once for all cases: even those that name an output must have written nothing.
    EXPECT_TRUE(filesystem.writes().empty());
}

TEST_F(ConverterTest, MergesInputsOfEveryReportInOrder)
{
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: x\n"));
    // Two rules in one report, the second continued on another line; the inputs of both are taken
    // and their targets, b and c, are dropped.
    ASSERT_TRUE(filesystem.addFile("/work/b.d", "b: y z\nc: \\\n  src/w\n"));
    ASSERT_TRUE(filesystem.addFile("/work/l.dat", BinaryReport({ "/v" })));
    ASSERT_TRUE(filesystem.addFile("/res/one", "1"));
    ASSERT_TRUE(filesystem.addFile("/res/sub/two", "2"));

    // Options stand between the inputs to show that their place does not matter; only the order of
    // the inputs decides that of the depfile.
    Result result = run({ "makefile:/work/a.d", "-n", "NAME", "makefile:/work/b.d", "binary:/work/l.dat", "directory:/res", "-o", "/work/out.d" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("", result.err);
    EXPECT_EQ("", result.out);
    // Relative inputs are resolved, so x becomes /work/x. The folder /res is not listed itself,
    // but its subfolder /res/sub is, next to the file in it. The last path has no backslash or
    // line feed after it.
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

/* A step that read an output a script declares, or a file below a folder
 * one declares, names the script's mark too, once. */
TEST_F(ConverterTest, InputsOfScriptsNameTheirMarks)
{
    // The third mark's output is read by no input, so that mark must not appear. The fourth has a
    // relative mark and a relative output, both taken from /work.
    std::string list = dependency::SerializeScriptMarks({
        { "/t/header.mark", { "/b/inc/v.h" } },
        { "/t/folder.mark", { "/b/gen", "/b/other" } },
        { "/t/unread.mark", { "/b/unread.h" } },
        { "rel.mark", { "out/rel.h" } },
    });
    ASSERT_TRUE(filesystem.addFile("/work/marks.list", std::vector<uint8_t>(list.begin(), list.end())));
    // Two inputs lie below /b/gen, and v.h comes in two spellings, yet each mark is expected once.
    // The name /b/generated.h begins with the text of /b/gen without being below it.
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a.o: /src/a.c /b/inc/v.h /b/gen/x.h /b/gen/deep/y.h /b/generated.h out/rel.h /b/inc/./v.h\n"));

    Result result = run({ "-n", "a.o", "-o", "/work/out.d", "--script-marks", "/work/marks.list", "makefile:/work/a.d" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    // The marks come after the last input. The spelling /b/inc/./v.h is written as it was read,
    // although it is matched to the output /b/inc/v.h.
    EXPECT_EQ(
        "a.o: \\\n"
        "  /src/a.c \\\n"
        "  /b/inc/v.h \\\n"
        "  /b/gen/x.h \\\n"
        "  /b/gen/deep/y.h \\\n"
        "  /b/generated.h \\\n"
        "  /work/out/rel.h \\\n"
        "  /b/inc/./v.h \\\n"
        "  /t/header.mark \\\n"
        "  /t/folder.mark \\\n"
        "  /work/rel.mark",
        depfile());
}

/* A step that read a script's output by another path naming the same
 * file, through symbolic links on either side, names the mark as it does
 * by the output's own path. */
TEST_F(ConverterTest, InputsReachingOutputsThroughLinksNameTheirMarks)
{
    std::string list = dependency::SerializeScriptMarks({
        { "/t/folder.mark", { "/b/inc" } },
        { "/t/header.mark", { "/b/gen.h" } },
        /* Declared below a link to the products folder. */
        { "/t/linked.mark", { "/products/data.txt" } },
    });
    ASSERT_TRUE(filesystem.addFile("/work/marks.list", std::vector<uint8_t>(list.begin(), list.end())));
    ASSERT_TRUE(filesystem.addFile("/b/inc/v.h", "x"));
    ASSERT_TRUE(filesystem.addFile("/b/gen.h", "x"));
    ASSERT_TRUE(filesystem.addFile("/b/data.txt", "x"));
    ASSERT_TRUE(filesystem.addFile("/src/a.c", "x"));
    ASSERT_TRUE(filesystem.addFile("/src/own.h", "x"));
    // Makes /products/data.txt, the declared output, the same file as /b/data.txt.
    ASSERT_TRUE(filesystem.addSymbolicLink("/products", "/b"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/linkinc", "/b/inc"));
    // A relative link text counts from the link's own folder: ../b/gen.h in /src is /b/gen.h.
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/gen.h", "../b/gen.h"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/src/elsewhere", "/src/own.h"));

    struct Case {
        char const *label;
        std::string input;
        std::string mark;
    };
    // The step up is the subtle case. Folding /src/linkinc/../data.txt as text would give
    // /src/data.txt, which no script declares; following linkinc to /b/inc first and then going up
    // gives /b/data.txt, the file declared through /products. The last two cases have no mark,
    // which shows that a link alone is no reason to name one.
    Case const cases[] = {
        { "a header through a folder link", "/src/linkinc/v.h", "/t/folder.mark" },
        { "the folder link itself", "/src/linkinc", "/t/folder.mark" },
        { "a file link, relative", "/src/gen.h", "/t/header.mark" },
        { "a relative input through a link", "../src/./linkinc/v.h", "/t/folder.mark" },
        { "the real path of an output declared below a link", "/b/data.txt", "/t/linked.mark" },
        { "a step up from where a folder link led", "/src/linkinc/../data.txt", "/t/linked.mark" },
        { "a link to a file no script declares", "/src/elsewhere", "" },
        { "a plain file", "/src/own.h", "" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(filesystem.addFile("/work/a.d", "a.o: " + c.input + "\n"));
        Result result = run({ "-n", "a.o", "-o", "/work/out.d", "--script-marks", "/work/marks.list", "makefile:/work/a.d" });
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ("", result.err);
        // The depfile names the input by the path that was read, not by the file its links lead
        // to; only the search for a mark follows them.
        std::string input = libutil::FSUtil::ResolveRelativePath(c.input, "/work");
        // Without a mark the input is the last path, so no continuation may follow it.
        EXPECT_EQ("a.o: \\\n  " + input + (c.mark.empty() ? "" : " \\\n  " + c.mark), depfile());
    }
}

TEST_F(ConverterTest, AMarkMustBeListed)
{
    std::string list = dependency::SerializeScriptMarks({ { "/t/a.mark", { "/b/a" } } });
    ASSERT_TRUE(filesystem.addFile("/work/marks.list", std::vector<uint8_t>(list.begin(), list.end())));
    // The list knows only a.mark. Asking for b.mark must fail and leave no file behind, as a mark
    // on disk would look like a step that had run.
    Result result = run({ "--mark", "/t/b.mark", "--script-marks", "/work/marks.list" });
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("error: no outputs listed for the mark /t/b.mark\n", result.err);
    EXPECT_FALSE(filesystem.exists("/t/b.mark"));
}

/* A list of marks that is empty or cut short (a write stopped half-way,
 * a full disk) fails the step, which then runs again, rather than write a
 * report, a mark or a run stamp from fewer marks than the step follows. */
TEST_F(ConverterTest, AnEmptyOrCutShortListOfMarksWritesNothing)
{
    std::string whole = dependency::SerializeScriptMarks({ { "/t/a.mark", { "/b/a.h", "/b/gen" } }, { "/t/b.mark", { "/b/b.h" } } });
    struct Case {
        char const *label;
        std::string list;
        std::string problem;
    };
    // Cutting four bytes loses part of the last entry; cutting a single byte must be noticed just
    // as well, and so must a list that has bytes but no entry. Only a list of no bytes at all
    // counts as empty.
    Case const cases[] = {
        { "empty", "", "is empty" },
        { "cut within an output", whole.substr(0, whole.size() - 4), "is cut short or damaged" },
        { "cut before the end of its last entry", whole.substr(0, whole.size() - 1), "is cut short or damaged" },
        { "only a NUL byte", std::string(1, '\0'), "is cut short or damaged" },
    };
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a.o: /src/a.c /b/b.h\n"));
    // Stands for the depfile of an earlier run. It is on a single line, a layout the converter
    // does not write, so a rewrite would show even if it named the same paths.
    ASSERT_TRUE(filesystem.addFile("/work/out.d", "a.o: /src/a.c /b/b.h /t/b.mark"));
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(filesystem.addFile("/work/marks.list", std::vector<uint8_t>(c.list.begin(), c.list.end())));
        std::string const error = "error: the list of script marks /work/marks.list " + c.problem + "\n";

        // Both uses of the list are tried, a report and a mark, since each must refuse the damaged
        // list with the same error.
        Result report = run({ "-n", "a.o", "-o", "/work/out.d", "--script-marks", "/work/marks.list", "makefile:/work/a.d" });
        EXPECT_EQ(1, report.status);
        EXPECT_EQ(error, report.err);
        EXPECT_EQ("a.o: /src/a.c /b/b.h /t/b.mark", depfile());

        Result mark = run({ "--mark", "/t/b.mark", "--script-marks", "/work/marks.list" });
        EXPECT_EQ(1, mark.status);
        EXPECT_EQ(error, mark.err);
        EXPECT_FALSE(filesystem.exists("/t/b.mark"));
        // A mark has a second file beside it, the run stamp, and a failed run may leave neither.
        EXPECT_FALSE(filesystem.exists(dependency::ScriptRunStamp("/t/b.mark")));
    }
}

TEST_F(ConverterTest, ReportsWithoutInputsGiveRuleOnly)
{
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "# nothing\n"));
    // This report has no inputs but still names a missing file and an output; neither may slip
    // into the rule.
    ASSERT_TRUE(filesystem.addFile("/work/l.dat", BinaryReport({})));
    Result result = run({ "-n", "x.o", "-o", "/work/out.d", "makefile:/work/a.d", "binary:/work/l.dat" });
    EXPECT_EQ(0, result.status);
    // The rule stands without a backslash, which would continue it onto a line that does not
    // exist.
    EXPECT_EQ("x.o:", depfile());
}

TEST_F(ConverterTest, NonFolderDirectoryInputOnlyWarns)
{
    ASSERT_TRUE(filesystem.addFile("/work/file", "x"));
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: in\n"));
    // The input that is no folder comes first, so the path from a.d shows that reading went on
    // after the warning. A folder input that does not exist is an error instead, as
    // BadInputFailsBeforeAnythingIsWritten checks.
    Result result = run({ "-n", "x", "-o", "/work/out.d", "directory:/work/file", "makefile:/work/a.d" });
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("warning: ignoring non-directory /work/file\n", result.err);
    EXPECT_EQ("x: \\\n  /work/in", depfile());
}

/* A copy's input that may be a folder or a file: a folder (directly or
 * through a link) is followed as a "directory" input is; a file, a link to
 * nothing or a path that is not there names nothing, and nothing is said. */
TEST_F(ConverterTest, MaybeDirectoryInputFollowsOnlyFolders)
{
    ASSERT_TRUE(filesystem.addFile("/work/man/man1/a.1", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/to-man", "man"));
    ASSERT_TRUE(filesystem.addFile("/work/page.txt", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/gone", "missing"));
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: in\n"));

    struct Case {
        char const *label;
        std::string input;
        std::string depfile;
    };
    // Every case also reads a.d, so a case that names nothing still gives a depfile with /work/in.
    // The contents of a linked folder are listed below the link, as /work/to-man/man1, not below
    // /work/man.
    Case const cases[] = {
        { "a folder", "maybe-directory:/work/man", "x: \\\n  /work/man/man1 \\\n  /work/man/man1/a.1 \\\n  /work/in" },
        { "a link to a folder", "maybe-directory:/work/to-man", "x: \\\n  /work/to-man/man1 \\\n  /work/to-man/man1/a.1 \\\n  /work/in" },
        { "a file", "maybe-directory:/work/page.txt", "x: \\\n  /work/in" },
        { "a link to nothing", "maybe-directory:/work/gone", "x: \\\n  /work/in" },
        { "a missing path", "maybe-directory:/work/missing", "x: \\\n  /work/in" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        Result result = run({ "-n", "x", "-o", "/work/out.d", c.input, "makefile:/work/a.d" });
        EXPECT_EQ(0, result.status);
        EXPECT_EQ("", result.err);
        EXPECT_EQ(c.depfile, depfile());
    }

    /* A folder that cannot be listed is an error all the same. */
    ASSERT_TRUE(filesystem.addFile("/work/locked/a", "x"));
    Result locked = run({ "-n", "x", "-o", "/work/out.d", "maybe-directory:/work/locked" });
    EXPECT_EQ(1, locked.status);
    EXPECT_EQ("error: invalid directory\n", locked.err);
}

TEST_F(ConverterTest, FolderThroughSymbolicLinkIsRead)
{
    ASSERT_TRUE(filesystem.addFile("/work/real/a.h", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/link", "real"));
    Result result = run({ "-n", "x", "-o", "/work/out.d", "directory:/work/link" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    // The file is named through the link, the path the step was given, and not as /work/real/a.h.
    EXPECT_EQ("x: \\\n  /work/link/a.h", depfile());
}

/* A link that names nothing would be a missing file to Ninja, and the
 * step would never be current; links that name something stay. */
TEST_F(ConverterTest, FolderLinksThatNameNothingAreLeftOut)
{
    ASSERT_TRUE(filesystem.addFile("/work/dir/a", "x"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/dir/to-a", "a"));
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/dir/gone", "missing"));
    // From /work/dir/sub, ../../dir is /work/dir again, the very folder being read. The link must
    // be listed, and the walk must still come to an end.
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/dir/sub/up", "../../dir"));
    Result result = run({ "-n", "x", "-o", "/work/out.d", "directory:/work/dir" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_EQ("", result.err);
    std::string text = depfile();
    EXPECT_EQ(std::string::npos, text.find("/work/dir/gone")) << text;
    // The space after some names keeps a longer path from matching: without it, /work/dir/sub
    // would be found inside /work/dir/sub/up. The space added to the text lets the last path of
    // the depfile match as well.
    for (char const *kept : { "/work/dir/a ", "/work/dir/to-a", "/work/dir/sub ", "/work/dir/sub/up" }) {
        EXPECT_NE(std::string::npos, (text + " ").find(kept)) << kept << "\n" << text;
    }
}

/* Paths Ninja cannot take as they are go through links in the link
 * folder: one that it cannot read back through a link to its deepest
 * component from which on it cannot be read, one that a later step makes
 * (or below one) through a link to that path. Each distinct linked path
 * costs one link, numbered in the order first used; the rest of the
 * path follows the link. */
TEST_F(ConverterTest, PathsNinjaCannotTakeGoThroughLinks)
{
    struct Case {
        char const *label;
        std::vector<std::string> inputs;
        std::vector<std::string> late;
        std::vector<std::string> written;
        std::vector<std::string> links;
    };
    // The folder itself and 300 files below it: 301 inputs that must share a single link.
    std::vector<std::string> many = { "/src/l'été" };
    std::vector<std::string> manyWritten = { "/work/links/0" };
    for (int n = 0; n < 300; ++n) {
        // Adding 1000 and dropping the first digit pads the number to three places: 7 becomes
        // 1007, then "007", and the file is image007.png.
        std::string name = "image" + std::to_string(1000 + n).substr(1) + ".png";
        many.push_back("/src/l'été/" + name);
        manyWritten.push_back("/work/links/0/" + name);
    }
    // In the third case the input /src/Ship's/assets/Q&A/a.txt has two parts Ninja cannot read;
    // the deeper one is linked, so a.txt follows link 0 directly, while b.txt beside Q&A needs
    // link 1 to /src/Ship's. The part it's in /src/it's/../a.txt folds away, so no link is made.
    // The made-later path dir/./gen/ means /work/dir/gen, and /work/dir/general is not below it.
    // In the last case the links are numbered by the inputs, not by the made-later list, which has
    // the two paths the other way round.
    Case const cases[] = {
        { "a folder",
            { "/src/R&D/assets", "/src/R&D/assets/top.txt", "/src/R&D/assets/sub/deep.txt", "/src/plain.txt" }, {},
            { "/work/links/0/assets", "/work/links/0/assets/top.txt", "/work/links/0/assets/sub/deep.txt", "/src/plain.txt" },
            { "/src/R&D" } },
        { "a file",
            { "/src/assets/a.txt", "/src/assets/it's.txt", "/src/assets/b.txt" }, {},
            { "/src/assets/a.txt", "/work/links/0", "/src/assets/b.txt" },
            { "/src/assets/it's.txt" } },
        { "a folder in a folder, each with its own link",
            { "/src/Ship's/assets/Q&A/a.txt", "/src/Ship's/assets/b.txt", "/src/Ship's/assets/Q&A/c.txt" }, {},
            { "/work/links/0/a.txt", "/work/links/1/assets/b.txt", "/work/links/0/c.txt" },
            { "/src/Ship's/assets/Q&A", "/src/Ship's" } },
        { "many names below one", many, {}, manyWritten, { "/src/l'été" } },
        { "a relative path, a trailing colon, a part folded away",
            { "in/it's.txt", "/src/a:", "/src/it's/../a.txt" }, {},
            { "/work/links/0", "/work/links/1", "/src/a.txt" },
            { "/work/in/it's.txt", "/src/a:" } },
        { "a file a later step makes",
            { "/src/assets/made.txt", "/src/assets/top.txt" }, { "/src/assets/made.txt" },
            { "/work/links/0", "/src/assets/top.txt" },
            { "/src/assets/made.txt" } },
        { "a folder a later step makes, however spelled",
            { "/work/dir/gen", "/work/dir/gen/one", "/work/dir/gen/it's", "/work/dir/gen/sub/two", "/work/dir/general" }, { "dir/./gen/" },
            { "/work/links/0", "/work/links/0/one", "/work/links/1", "/work/links/0/sub/two", "/work/dir/general" },
            { "/work/dir/gen", "/work/dir/gen/it's" } },
        { "a name with a line feed in the list",
            { "/src/a\nb/c.txt", "/src/d.txt" }, { "/src/d.txt", "/src/a\nb" },
            { "/work/links/0/c.txt", "/work/links/1" },
            { "/src/a\nb", "/src/d.txt" } },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        std::string late;
        for (std::string const &path : c.late) {
            // Each path in the made-later list ends with a NUL byte, which is what lets a path
            // contain a line feed.
            late += path + std::string(1, '\0');
        }
        ASSERT_TRUE(filesystem.addFile("/work/late.list", late));
        ASSERT_TRUE(filesystem.addFile("/work/in.dat", BinaryReport(c.inputs)));

        // The link folder is given as a relative path, yet the depfile names it in full, as
        // /work/links.
        Result result = run({ "-n", "x", "-o", "/work/out.d", "-L", "links", "-m", "/work/late.list", "binary:/work/in.dat" });
        EXPECT_EQ(0, result.status);
        EXPECT_EQ("", result.err);
        std::string expected = "x:";
        for (std::string const &path : c.written) {
            expected += " \\\n  " + path;
        }
        EXPECT_EQ(expected, depfile());

        std::vector<std::string> links;
        // The folder is kept from case to case, so the count also shows that links of an earlier
        // case are gone: the third case makes two, the fourth only one.
        ASSERT_TRUE(filesystem.readDirectory("/work/links", false, [&](std::string const &name) { links.push_back(name); }));
        ASSERT_EQ(c.links.size(), links.size());
        for (size_t n = 0; n < c.links.size(); ++n) {
            // A link's name is its number, so its place in the expected list says which path it
            // must hold. The path is absolute even where the input was relative.
            EXPECT_EQ(c.links[n], filesystem.readSymbolicLink("/work/links/" + std::to_string(n)).value_or("<none>")) << n;
        }
    }
}

/* Each run leaves the link folder with the links of its own depfile:
 * those of an earlier run go, whatever else is in the folder stays, and a
 * run that needs none makes no folder. */
TEST_F(ConverterTest, TheLinkFolderIsRewrittenOnEveryRun)
{
    ASSERT_TRUE(filesystem.addFile("/work/one.d", "a: /src/it's/a.txt /src/Q&A/b.txt\n"));
    ASSERT_TRUE(filesystem.addFile("/work/two.d", "a: /src/Q&A/b.txt /src/plain\n"));
    ASSERT_TRUE(filesystem.addFile("/work/none.d", "a: /src/plain\n"));

    // The run that needs no link comes first, while there is no folder an earlier run could have
    // left.
    Result result = run({ "-n", "x", "-o", "/work/out.d", "-L", "/work/links", "makefile:/work/none.d" });
    EXPECT_EQ(0, result.status) << result.err;
    EXPECT_FALSE(filesystem.exists("/work/links"));

    result = run({ "-n", "x", "-o", "/work/out.d", "-L", "/work/links", "makefile:/work/one.d" });
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ("x: \\\n  /work/links/0/a.txt \\\n  /work/links/1/b.txt", depfile());
    ASSERT_TRUE(filesystem.addFile("/work/links/notes.txt", "kept"));
    // A link with a number for its name counts as one left by an earlier run, so it must go even
    // though no run here made it. The file notes.txt is neither a link nor a number and must stay.
    ASSERT_TRUE(filesystem.addSymbolicLink("/work/links/7", "/src/old"));

    result = run({ "-n", "x", "-o", "/work/out.d", "-L", "/work/links", "makefile:/work/two.d" });
    ASSERT_EQ(0, result.status) << result.err;
    // /src/Q&A was link 1 in the run before and is link 0 now: numbering starts afresh with each
    // run, so a number means nothing across depfiles.
    EXPECT_EQ("x: \\\n  /work/links/0/b.txt \\\n  /src/plain", depfile());
    std::vector<std::string> entries;
    ASSERT_TRUE(filesystem.readDirectory("/work/links", false, [&](std::string const &name) { entries.push_back(name); }));
    EXPECT_EQ((std::vector<std::string>{ "0", "notes.txt" }), entries);
    EXPECT_EQ("/src/Q&A", filesystem.readSymbolicLink("/work/links/0").value_or("<none>"));

    // A run that needs no link still clears the old ones; the folder itself remains, since the
    // notes are in it.
    result = run({ "-n", "x", "-o", "/work/out.d", "-L", "/work/links", "makefile:/work/none.d" });
    ASSERT_EQ(0, result.status) << result.err;
    // The callback only appends, so names from the earlier listing would otherwise be counted
    // again.
    entries.clear();
    ASSERT_TRUE(filesystem.readDirectory("/work/links", false, [&](std::string const &name) { entries.push_back(name); }));
    EXPECT_EQ((std::vector<std::string>{ "notes.txt" }), entries);
}

TEST_F(ConverterTest, NamesTheDepfileCannotCarryAreRefused)
{
    ASSERT_TRUE(filesystem.addFile("/work/out.d", "old"));
    ASSERT_TRUE(filesystem.addFile("/work/dir/a", "x"));
    // These are names of the rule itself, not of its inputs. An input that cannot be written is
    // left out with a warning, but a depfile without its target is of no use, so here the run
    // fails.
    for (std::string const name : { "x\ry", "a:b", "x\ty" }) {
        SCOPED_TRACE(name);
        Result result = run({ "-n", name, "-o", "/work/out.d", "directory:/work/dir" });
        EXPECT_EQ(1, result.status);
        // Only the start of the message is compared, because the rest depends on the name; a
        // position of 0 means the text begins with it.
        EXPECT_EQ(0u, result.err.find("error: cannot write path to a depfile: ")) << result.err;
        EXPECT_EQ("old", depfile());
    }
}

/* Where no link can carry a path Ninja would read back as another (no
 * link folder, one whose own path Ninja cannot read, a link that cannot
 * be made), the path is left out; the others stay, in order, and one line
 * names the first path left out and how many there are. */
TEST_F(ConverterTest, InputsNoLinkCarriesAreLeftOutWithOneWarning)
{
    // The second name has a line feed and is the one expected to be left out, from between others
    // that stay.
    for (char const *name : { "a", "b\nc", "d", "e" }) {
        ASSERT_TRUE(filesystem.addFile(std::string("/work/dir/") + name, "x"));
    }
    // Six of these ten are left out: those with a tab, a last colon, a bare apostrophe, a double
    // quote, a star with a semicolon, and a single backslash at the end. Four stay: the apostrophe
    // after a backslash, the colon within a name, the two backslashes at the end, and the mix of
    // dollar, space, hash and percent signs.
    std::vector<uint8_t> report = BinaryReport({ "/lib/a\tb.a", "/lib/a:", "/lib/it's/libz.a", "/lib/it\\'s/libz.a", "/lib/x\"y/libz.a",
        "/lib/x*y;z/libz.a", "/lib/odd\\", "/lib/c:d/libz.a", "/lib/e\\\\", "/lib/$ #:%\\ /libz.a" });
    ASSERT_TRUE(filesystem.addFile("/work/tab.dat", std::string(report.begin(), report.end())));
    ASSERT_TRUE(filesystem.addFile("/work/one.d", "a: /src/it's.txt /src/b.txt\n"));
    // The length is given because the text would otherwise end before its NUL: ten characters and
    // the NUL make 11.
    ASSERT_TRUE(filesystem.addFile("/work/late.list", std::string("/src/b.txt\0", 11)));
    ASSERT_TRUE(filesystem.addFile("/work/taken/0", "a file where the link would go"));

    // In the last path the dollar is doubled, the space and the hash get a backslash, and the
    // colon and the percent sign stay bare. The backslash before the second space is doubled and
    // that space then escaped, which gives three backslashes in a row.
    std::string const kept = "x: \\\n  /work/dir/a \\\n  /work/dir/d \\\n  /work/dir/e \\\n  /lib/it\\'s/libz.a \\\n  /lib/c:d/libz.a \\\n  /lib/e\\\\ \\\n"
                             "  /lib/$$\\ \\#:%\\\\\\ /libz.a";
    // The six left-out paths of the binary report are the others; the line feed from /work/dir
    // makes seven in all. The message writes the line feed as a backslash and an n, so the warning
    // stays on one line.
    std::string const many = "warning: ninja cannot read the character '\\n' of the path '/work/dir/b\\nc' back from a depfile, nor 6 other paths: "
                             "a change to those files does not make x again\n";
    std::string const one = "warning: ninja cannot read the character ''' of the path '/src/it's.txt' back from a depfile";
    struct Case {
        char const *label;
        std::vector<std::string> args;
        std::string err;
        std::string depfile;
    };
    // With /work/taken, link 0 cannot be made because a file has its name, so it's.txt is left
    // out; the number is not used again, and b.txt gets link 1. In the last case b.txt is left out
    // as well, for want of a link folder, but the warning speaks only of the path with the
    // apostrophe.
    Case const cases[] = {
        { "no link folder", { "directory:/work/dir", "binary:/work/tab.dat" }, many, kept },
        { "a link folder Ninja cannot read", { "-L", "/work/it's", "directory:/work/dir", "binary:/work/tab.dat" }, many, kept },
        { "one path", { "makefile:/work/one.d" }, one + ": a change to that file does not make x again\n", "x: \\\n  /src/b.txt" },
        { "a link that cannot be made", { "-L", "/work/taken", "-m", "/work/late.list", "makefile:/work/one.d" },
            one + ": a change to that file does not make x again\n", "x: \\\n  /work/taken/1" },
        { "a later step's file without a link folder", { "-m", "/work/late.list", "makefile:/work/one.d" },
            one + ": a change to that file does not make x again\n", "x:" },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> args = { "-n", "x", "-o", "/work/out.d" };
        args.insert(args.end(), c.args.begin(), c.args.end());
        Result result = run(args);
        EXPECT_EQ(0, result.status) << result.err;
        EXPECT_EQ(c.err, result.err);
        EXPECT_EQ(c.depfile, depfile());
    }
    // A link folder that cannot be used must not be created either.
    EXPECT_FALSE(filesystem.exists("/work/it's"));
}

TEST_F(ConverterTest, WhatTheDepfileWritesReadsBackAsAMakefileInput)
{
    // The report holds a colon within a name, a percent sign and two backslashes, characters whose
    // writing and reading must agree.
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: /p/c:d.h /p/50%.h /p/a\\\\b\n"));
    Result result = run({ "-n", "x%", "-o", "/work/out.d", "makefile:/work/a.d" });
    ASSERT_EQ(0, result.status) << result.err;
    std::string first = depfile();
    // The depfile is now input and output at once. Equal text after the second run shows that
    // writing and reading undo each other and that nothing is escaped twice.
    result = run({ "-n", "x%", "-o", "/work/out.d", "makefile:/work/out.d" });
    ASSERT_EQ(0, result.status) << result.err;
    EXPECT_EQ(first, depfile());
}

TEST_F(ConverterTest, BadInputFailsBeforeAnythingIsWritten)
{
    ASSERT_TRUE(filesystem.addFile("/work/good.d", "a: b\n"));
    ASSERT_TRUE(filesystem.addFile("/work/bad.d", "a: b: c\n"));
    // Seven bytes take in the whole text but not the NUL that C++ puts after it, so the path in
    // this report has no end.
    ASSERT_TRUE(filesystem.addFile("/work/bad.dat", std::string("\x10no-nul", 7)));
    ASSERT_TRUE(filesystem.addFile("/work/empty.dat", ""));
    // Here the fifth byte is the NUL, so the path is complete, and the report must be refused for
    // a different reason than bad.dat.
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
        // Forgets the writes recorded so far, so that the check below speaks for this run alone.
        filesystem.clearRecords();
        // The bad input stands between two good ones: what was read before it may not be written,
        // and the run may not skip it and go on.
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
    // Only the replacer fails. The files above were put straight into the filesystem, so the run
    // can read its input and fails just when it writes the depfile.
    replacer.fail = true;

    Result result = run({ "-n", "x", "-o", "/work/out.d", "makefile:/work/a.d" });
    EXPECT_EQ(1, result.status);
    // The replacer's message passes through unchanged; the converter adds only the word in front
    // and the line end.
    EXPECT_EQ("error: failed to write /work/out.d: No space left on device\n", result.err);
    EXPECT_EQ("old", depfile());
}

TEST_F(ConverterTest, PathsWithSpecialCharactersAreEscaped)
{
    // As make reads it, this is two paths, not four: the escaped spaces belong to the first, which
    // is "/dir with space/x#1".
    ASSERT_TRUE(filesystem.addFile("/work/a.d", "a: /dir\\ with\\ space/x\\#1 /d/$$cost\n"));
    // The name is given with a bare space, and the depfile must escape it as it does in the
    // inputs; otherwise the rule would have two targets, out and file.
    Result result = run({ "-n", "out file", "-o", "/work/out.d", "makefile:/work/a.d" });
    EXPECT_EQ(0, result.status);
    /* "$$" is how compilers write a path's "$"; it must reach Ninja as "$$" again. */
    EXPECT_EQ("out\\ file: \\\n  /dir\\ with\\ space/x\\#1 \\\n  /d/$$cost", depfile());
}
