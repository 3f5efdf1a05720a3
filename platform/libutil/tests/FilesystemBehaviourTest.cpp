/*
 * One set of behaviour cases run against both the real filesystem (inside a
 * fresh temporary folder) and the in-memory one (below "/t"), so the test
 * double cannot drift from what the real one does.
 */

#include <libutil/DefaultFilesystem.h>
#include <libutil/FSUtil.h>
#include <libutil/MemoryFilesystem.h>
#include <testsupport/Paths.h>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using libutil::DefaultFilesystem;
using libutil::Filesystem;
using libutil::FilesystemEntryType;
using libutil::MemoryFilesystem;
using libutil::Permissions;

namespace {

// The parameter of the suite: the cases below run once with each value.
enum class Kind { Default, Memory };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Kind. It makes failure messages show a word where they would otherwise show a bare value.
void PrintTo(Kind kind, std::ostream *os)
{
    *os << (kind == Kind::Default ? "Default" : "Memory");
}

std::vector<uint8_t> Bytes(std::string const &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

// GoogleTest builds a new fixture for each test and parameter, so no entries carry over. Tests
// name entries relative to the root through `path`, which lets one body run on both filesystems.
class FilesystemBehaviour : public ::testing::TestWithParam<Kind> {
protected:
    // Stays null for the memory filesystem. It is declared before `_filesystem` and so destroyed
    // after it, which keeps the folder's guard alive for as long as the filesystem object exists.
    std::unique_ptr<testsupport::TemporaryDirectory> _temporary;
    std::unique_ptr<Filesystem> _filesystem;
    // Has no slash at its end. `path` adds one, so `path("")` on the memory filesystem is "/t/"
    // and listing the root also tries a trailing slash.
    std::string _root;

    // A failed ASSERT in here makes GoogleTest skip the test body, so tests may rely on
    // `_filesystem` and `_root` being set.
    void SetUp() override
    {
        if (GetParam() == Kind::Default) {
            _temporary.reset(new testsupport::TemporaryDirectory());
            ASSERT_FALSE(_temporary->path().empty());
            _filesystem.reset(new DefaultFilesystem());
            _root = _temporary->path();
        } else {
            std::unique_ptr<MemoryFilesystem> memory(new MemoryFilesystem());
            ASSERT_TRUE(memory->addDirectory("/t"));
            _filesystem = std::move(memory);
            _root = "/t";
        }
    }

    Filesystem *fs() { return _filesystem.get(); }
    std::string path(std::string const &relative) const { return _root + "/" + relative; }

    // The ASSERT leaves this helper but not the test that called it. A failed write is recorded
    // and the test goes on, so later checks may fail as a consequence.
    void writeText(std::string const &relative, std::string const &text)
    {
        ASSERT_TRUE(fs()->write(Bytes(text), path(relative))) << relative;
    }

    // Keeps a failed read apart from an empty file: the first gives no value, the second an empty
    // string.
    ext::optional<std::string> readText(std::string const &relative)
    {
        std::vector<uint8_t> contents;
        if (!fs()->read(&contents, path(relative))) {
            return ext::nullopt;
        }
        return std::string(contents.begin(), contents.end());
    }

    // Names are kept in the order the callback receives them, without sorting, so comparisons with
    // the result also check the order of the listing. EXPECT is used because ASSERT cannot return
    // from a function with a result.
    std::vector<std::string> list(std::string const &relative, bool recursive)
    {
        std::vector<std::string> names;
        EXPECT_TRUE(fs()->readDirectory(path(relative), recursive, [&](std::string const &name) {
            names.push_back(name);
        }));
        return names;
    }
};

}

TEST_P(FilesystemBehaviour, WriteCreatesAndReplaces)
{
    writeText("f", "first contents");
    EXPECT_EQ(ext::optional<std::string>("first contents"), readText("f"));
    // The second text is shorter than the first, so a write that did not cut the file down would
    // leave "short contents" or a similar tail.
    writeText("f", "short");
    EXPECT_EQ(ext::optional<std::string>("short"), readText("f"));
    writeText("empty", "");
    EXPECT_EQ(ext::optional<std::string>(""), readText("empty"));

    // Writing does not create missing parent folders, and the next check shows that it does not
    // replace a folder either.
    EXPECT_FALSE(fs()->write(Bytes("x"), path("missing/f")));
    ASSERT_TRUE(fs()->createDirectory(path("d"), false));
    EXPECT_FALSE(fs()->write(Bytes("x"), path("d")));
}

TEST_P(FilesystemBehaviour, ReadRanges)
{
    writeText("f", "0123456789");
    struct Case {
        ext::optional<size_t> offset;
        ext::optional<size_t> length;
        ext::optional<std::string> expected;
    };
    // A missing offset means the start and a missing length means up to the end. The range must
    // fit in the 10 bytes: offset 10 is allowed and reads nothing, 11 is not, and 8 with length 3
    // fails instead of returning two bytes. With offset 1 and SIZE_MAX the sum wraps to 0, so a
    // bounds check that simply added the two would let it through; comparing the length with the
    // size minus the offset does not.
    std::vector<Case> cases = {
        {ext::nullopt, ext::nullopt, std::string("0123456789")},
        {size_t(2), ext::nullopt, std::string("23456789")},
        {size_t(2), size_t(3), std::string("234")},
        {ext::nullopt, size_t(4), std::string("0123")},
        {size_t(10), ext::nullopt, std::string("")},
        {size_t(10), size_t(0), std::string("")},
        {size_t(0), size_t(10), std::string("0123456789")},
        {size_t(11), ext::nullopt, ext::nullopt},
        {size_t(8), size_t(3), ext::nullopt},
        {size_t(0), size_t(11), ext::nullopt},
        {size_t(1), SIZE_MAX, ext::nullopt},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE("offset " + (c.offset ? std::to_string(*c.offset) : "none") + " length " + (c.length ? std::to_string(*c.length) : "none"));
        // The buffer starts filled so that a failed read is seen to empty it; for those cases the
        // expected text falls back to "".
        std::vector<uint8_t> contents = Bytes("stale");
        bool ok = fs()->read(&contents, path("f"), c.offset, c.length);
        EXPECT_EQ(c.expected.has_value(), ok);
        EXPECT_EQ(c.expected.value_or(""), std::string(contents.begin(), contents.end()));
    }
}

TEST_P(FilesystemBehaviour, ReadFailures)
{
    ASSERT_TRUE(fs()->createDirectory(path("d"), false));
    ASSERT_TRUE(fs()->writeSymbolicLink("nowhere", path("dangling")));
    for (std::string name : {"missing", "d", "dangling"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> contents = Bytes("stale");
        EXPECT_FALSE(fs()->read(&contents, path(name)));
        EXPECT_TRUE(contents.empty());
    }
}

/* The size of a regular file, through links; none for anything else. */
TEST_P(FilesystemBehaviour, FileSize)
{
    writeText("f", "twelve bytes");
    writeText("empty", "");
    ASSERT_TRUE(fs()->writeSymbolicLink("f", path("link")));
    ASSERT_TRUE(fs()->createDirectory(path("d"), false));
    ASSERT_TRUE(fs()->writeSymbolicLink("nowhere", path("dangling")));
    EXPECT_EQ(ext::optional<uint64_t>(12), fs()->fileSize(path("f")));
    EXPECT_EQ(ext::optional<uint64_t>(0), fs()->fileSize(path("empty")));
    EXPECT_EQ(ext::optional<uint64_t>(12), fs()->fileSize(path("link")));
    for (std::string name : {"missing", "d", "dangling"}) {
        SCOPED_TRACE(name);
        // This tests whether a value is present, not whether it is zero. Reporting size 0 for a
        // folder would fail, which keeps "no size" distinct from the empty file above.
        EXPECT_FALSE(fs()->fileSize(path(name)));
    }
}

TEST_P(FilesystemBehaviour, TypesAndExistence)
{
    writeText("file", "x");
    ASSERT_TRUE(fs()->createDirectory(path("folder"), false));
    ASSERT_TRUE(fs()->writeSymbolicLink("file", path("link")));
    ASSERT_TRUE(fs()->writeSymbolicLink("nowhere", path("dangling")));

    struct Case {
        std::string name;
        bool exists;
        ext::optional<FilesystemEntryType> type;
        bool readable;
    };
    // `exists` and `type` look at the link itself while `isReadable` follows it. That is why
    // "dangling" exists and has a type but cannot be read. "file/below" treats a regular file as a
    // folder and counts as missing.
    std::vector<Case> cases = {
        {"file", true, FilesystemEntryType::File, true},
        {"folder", true, FilesystemEntryType::Directory, true},
        {"link", true, FilesystemEntryType::SymbolicLink, true},
        {"dangling", true, FilesystemEntryType::SymbolicLink, false},
        {"missing", false, ext::nullopt, false},
        {"file/below", false, ext::nullopt, false},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.exists, fs()->exists(path(c.name)));
        EXPECT_EQ(c.type, fs()->type(path(c.name)));
        EXPECT_EQ(c.readable, fs()->isReadable(path(c.name)));
        // No case here has its mode changed, so whatever exists and can be read is expected to be
        // writable too. The dangling link is not writable, as its target is missing.
        EXPECT_EQ(c.exists && c.readable, fs()->isWritable(path(c.name)));
    }
    /* The numbering callers rely on. */
    EXPECT_EQ(2, static_cast<int>(FilesystemEntryType::Directory));
}

TEST_P(FilesystemBehaviour, ReadDirectorySortedAndRecursive)
{
    writeText("b.txt", "");
    writeText(".dot", "");
    ASSERT_TRUE(fs()->createDirectory(path("a/y"), true));
    writeText("a/z", "");
    writeText("a/y/deep", "");
    ASSERT_TRUE(fs()->writeSymbolicLink("a", path("c-link")));
    /* A link back up would loop forever if listings followed linked folders. */
    ASSERT_TRUE(fs()->writeSymbolicLink("..", path("a/y/up")));

    EXPECT_EQ((std::vector<std::string>{".dot", "a", "b.txt", "c-link"}), list("", false));
    // A folder comes right before its own entries, and names below it carry the path from the
    // listed folder. "c-link" and "a/y/up" are reported as entries but not entered.
    EXPECT_EQ((std::vector<std::string>{".dot", "a", "a/y", "a/y/deep", "a/y/up", "a/z", "b.txt", "c-link"}), list("", true));
    /* Listing a linked folder itself lists its target. */
    EXPECT_EQ((std::vector<std::string>{"y", "z"}), list("c-link", false));

    EXPECT_FALSE(fs()->readDirectory(path("missing"), false, [](std::string const &) {}));
    // Asking for a recursive listing does not make a regular file acceptable.
    EXPECT_FALSE(fs()->readDirectory(path("b.txt"), true, [](std::string const &) {}));
}

TEST_P(FilesystemBehaviour, LinkLoopsFailInsteadOfHanging)
{
    ASSERT_TRUE(fs()->writeSymbolicLink("two", path("one")));
    ASSERT_TRUE(fs()->writeSymbolicLink("one", path("two")));
    // This link grows as it is followed: "self" becomes "self/x", then "self/x/x". No path ever
    // repeats, so remembering visited paths would not end the walk; it takes a limit on the number
    // of links followed.
    ASSERT_TRUE(fs()->writeSymbolicLink("self/x", path("self")));

    for (std::string name : {"one", "two", "self", "one/below"}) {
        SCOPED_TRACE(name);
        std::vector<uint8_t> contents;
        EXPECT_FALSE(fs()->read(&contents, path(name)));
        // `resolvePath` has no separate failure result; the empty string stands for it.
        EXPECT_EQ("", fs()->resolvePath(path(name)));
        EXPECT_FALSE(fs()->isReadable(path(name)));
        EXPECT_FALSE(fs()->readDirectory(path(name), true, [](std::string const &) {}));
    }
    // Calls that look at the link itself still work inside a loop, since they do not have to
    // follow it.
    EXPECT_EQ(ext::optional<FilesystemEntryType>(FilesystemEntryType::SymbolicLink), fs()->type(path("one")));
    EXPECT_EQ(ext::optional<std::string>("two"), fs()->readSymbolicLink(path("one")));
    EXPECT_FALSE(fs()->write(Bytes("x"), path("one")));
}

TEST_P(FilesystemBehaviour, ResolvePath)
{
    // On a real disk the temporary folder may itself lie behind a link, as /var does on macOS.
    // Expected paths are built from the resolved root, because `_root` as given might not match.
    std::string root = fs()->resolvePath(_root);
    ASSERT_FALSE(root.empty());
    ASSERT_TRUE(fs()->createDirectory(path("real/inner"), true));
    writeText("real/inner/file", "x");
    // This target is relative and is followed from the link's own folder; the next one is absolute
    // and is followed from "/".
    ASSERT_TRUE(fs()->writeSymbolicLink("real/inner", path("link")));
    ASSERT_TRUE(fs()->writeSymbolicLink(root + "/real", path("absolute")));

    struct Case {
        std::string name;
        std::string expected;
    };
    // The last component has to exist as well: "link/missing" gives "" although "link" alone
    // resolves.
    std::vector<Case> cases = {
        {"real/inner/file", root + "/real/inner/file"},
        {"real/./inner//file", root + "/real/inner/file"},
        {"link/file", root + "/real/inner/file"},
        {"link", root + "/real/inner"},
        /* ".." after a link climbs from the link's target. */
        {"link/..", root + "/real"},
        {"absolute/inner", root + "/real/inner"},
        {"missing", ""},
        {"link/missing", ""},
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.expected, fs()->resolvePath(path(c.name)));
    }
}

TEST_P(FilesystemBehaviour, CreateDirectory)
{
    // Missing parents make the plain form fail; the recursive form creates them on the way.
    EXPECT_FALSE(fs()->createDirectory(path("a/b/c"), false));
    EXPECT_TRUE(fs()->createDirectory(path("a/b/c"), true));
    EXPECT_EQ(ext::optional<FilesystemEntryType>(FilesystemEntryType::Directory), fs()->type(path("a/b")));
    // A folder that is already there counts as success in both forms, so callers need not check
    // first. The second call shows that a trailing slash is accepted.
    EXPECT_TRUE(fs()->createDirectory(path("a/b/c"), false));
    EXPECT_TRUE(fs()->createDirectory(path("a/b/c/"), true));
    writeText("file", "x");
    // A regular file in the way is a failure, whether it is the last component or a parent, and
    // the recursive form does not replace it.
    EXPECT_FALSE(fs()->createDirectory(path("file"), false));
    EXPECT_FALSE(fs()->createDirectory(path("file/sub"), true));
}

/* What cannot be read or made says why, in the system's words, so a
 * missing input can be told from one that is there but out of reach. */
TEST_P(FilesystemBehaviour, FailuresSayWhy)
{
    writeText("file", "x");
    writeText("locked", "x");
    // No permission bits at all: the file exists but its owner may not read it, which gives a
    // reason other than "No such file or directory".
    ASSERT_TRUE(fs()->writeFileMode(path("locked"), Permissions::Operation::Set, Permissions(0)));
    ASSERT_TRUE(fs()->writeSymbolicLink("nowhere", path("dangling")));
    ASSERT_TRUE(fs()->writeSymbolicLink("two", path("one")));
    ASSERT_TRUE(fs()->writeSymbolicLink("one", path("two")));
    /* The owner's bits do not hold root back on a real disk. */
    bool ownerBitsHold = GetParam() == Kind::Memory || ::geteuid() != 0;

    struct ReadCase {
        char const *name;
        char const *reason;
    };
    // A null reason means the read check should succeed. That can happen for "locked" alone, when
    // the tests run as root on a real disk.
    ReadCase const reads[] = {
        { "missing", "No such file or directory" },
        { "dangling", "No such file or directory" },
        { "one", "Too many levels of symbolic links" },
        { "one/below", "Too many levels of symbolic links" },
        { "file/below", "Not a directory" },
        { "locked", ownerBitsHold ? "Permission denied" : nullptr },
    };
    for (ReadCase const &c : reads) {
        SCOPED_TRACE(c.name);
        std::string reason;
        // On success the reason must stay empty, so the string cannot be left holding a message
        // that does not apply.
        EXPECT_EQ(c.reason == nullptr, fs()->isReadable(path(c.name), &reason));
        EXPECT_EQ(c.reason == nullptr ? "" : c.reason, reason);
    }

    struct CreateCase {
        char const *name;
        bool recursive;
        char const *reason;
    };
    // The reason belongs to the first obstacle on the path. For "file/sub/deeper" that is "file",
    // which is no folder, so the answer is not that "sub" is missing.
    CreateCase const creates[] = {
        { "file", false, "File exists" },
        { "file", true, "File exists" },
        { "file/sub", true, "Not a directory" },
        { "file/sub/deeper", true, "Not a directory" },
        { "missing/sub", false, "No such file or directory" },
        { "one/sub", true, "Too many levels of symbolic links" },
    };
    for (CreateCase const &c : creates) {
        SCOPED_TRACE(c.name);
        // "file" appears twice in the table with different flags, so the name alone would not tell
        // which case failed.
        SCOPED_TRACE(c.recursive);
        std::string reason;
        EXPECT_FALSE(fs()->createDirectory(path(c.name), c.recursive, &reason));
        EXPECT_EQ(c.reason, reason);
    }
}

TEST_P(FilesystemBehaviour, FileModes)
{
    writeText("tool", "#!/bin/sh\n");
    // The mode is set outright because the one a newly written file gets is not fixed by this
    // test.
    ASSERT_TRUE(fs()->writeFileMode(path("tool"), Permissions::Operation::Set, Permissions(0644)));
    EXPECT_FALSE(fs()->isExecutable(path("tool")));

    Permissions ownerExecute;
    ownerExecute.user(Permissions::Permission::Execute, true);
    // Add has to leave the other bits alone: 0644 with the owner's execute bit becomes 0744, so
    // the file stays readable. Remove then takes that bit away again.
    EXPECT_TRUE(fs()->writeFileMode(path("tool"), Permissions::Operation::Add, ownerExecute));
    EXPECT_TRUE(fs()->isExecutable(path("tool")));
    EXPECT_TRUE(fs()->isReadable(path("tool")));

    EXPECT_TRUE(fs()->writeFileMode(path("tool"), Permissions::Operation::Remove, ownerExecute));
    EXPECT_FALSE(fs()->isExecutable(path("tool")));

    EXPECT_TRUE(fs()->writeFileMode(path("tool"), Permissions::Operation::Set, Permissions(0755)));
    EXPECT_TRUE(fs()->isExecutable(path("tool")));

    ASSERT_TRUE(fs()->createDirectory(path("folder"), false));
    // This call is for files, so a folder is refused; folders go through `writeDirectoryMode`.
    EXPECT_FALSE(fs()->writeFileMode(path("folder"), Permissions::Operation::Set, Permissions(0755)));
    // Folders usually carry execute bits, where they mean permission to search, but a folder still
    // does not count as executable here.
    EXPECT_FALSE(fs()->isExecutable(path("folder")));
    EXPECT_FALSE(fs()->writeFileMode(path("missing"), Permissions::Operation::Set, Permissions(0755)));
}

TEST_P(FilesystemBehaviour, CopyFileKeepsContentsAndMode)
{
    writeText("tool", "program");
    ASSERT_TRUE(fs()->writeFileMode(path("tool"), Permissions::Operation::Set, Permissions(0755)));
    // The destination starts out longer and without the execute bit that "tool" has, so both
    // leftover text and a mode that was not carried over would show.
    writeText("copy", "old and longer contents");

    EXPECT_TRUE(fs()->copyFile(path("tool"), path("copy")));
    EXPECT_EQ(ext::optional<std::string>("program"), readText("copy"));
    EXPECT_TRUE(fs()->isExecutable(path("copy")));

    // Copying a file onto itself succeeds and changes nothing. Emptying or removing the
    // destination before reading the source would lose the contents.
    EXPECT_TRUE(fs()->copyFile(path("tool"), path("tool")));
    EXPECT_EQ(ext::optional<std::string>("program"), readText("tool"));

    // A copy that fails for want of a source must not leave an empty destination behind.
    EXPECT_FALSE(fs()->copyFile(path("missing"), path("other")));
    EXPECT_FALSE(fs()->exists(path("other")));
}

TEST_P(FilesystemBehaviour, CopyReplacesLinkAtDestination)
{
    /* A link left at the destination by an earlier copy must not let the
     * next copy write into what it points at. */
    writeText("source", "new");
    writeText("victim", "keep");
    ASSERT_TRUE(fs()->writeSymbolicLink("victim", path("copy")));
    EXPECT_TRUE(fs()->copyFile(path("source"), path("copy")));
    // The link is replaced by a regular file, which is why "victim" keeps its text.
    EXPECT_EQ(ext::optional<FilesystemEntryType>(FilesystemEntryType::File), fs()->type(path("copy")));
    EXPECT_EQ(ext::optional<std::string>("new"), readText("copy"));
    EXPECT_EQ(ext::optional<std::string>("keep"), readText("victim"));

    /* Also when the link points back at the source itself. */
    ASSERT_TRUE(fs()->writeSymbolicLink("source", path("back")));
    EXPECT_TRUE(fs()->copyFile(path("source"), path("back")));
    EXPECT_EQ(ext::optional<FilesystemEntryType>(FilesystemEntryType::File), fs()->type(path("back")));
    EXPECT_EQ(ext::optional<std::string>("new"), readText("source"));

    ASSERT_TRUE(fs()->createDirectory(path("tree"), false));
    writeText("tree/file", "1");
    ASSERT_TRUE(fs()->createDirectory(path("elsewhere"), false));
    ASSERT_TRUE(fs()->writeSymbolicLink("elsewhere", path("linked")));
    // The same rule for folders: the link "linked" gives way to a real folder. Copying through it
    // would have put "file" into "elsewhere", which the last check expects to be empty.
    EXPECT_TRUE(fs()->copyDirectory(path("tree"), path("linked"), true));
    EXPECT_EQ(ext::optional<FilesystemEntryType>(FilesystemEntryType::Directory), fs()->type(path("linked")));
    EXPECT_EQ(ext::optional<std::string>("1"), readText("linked/file"));
    EXPECT_EQ(std::vector<std::string>(), list("elsewhere", false));
}

TEST_P(FilesystemBehaviour, SymbolicLinks)
{
    writeText("file", "x");
    EXPECT_TRUE(fs()->writeSymbolicLink("file", path("link")));
    // A link may be written over another link, and its target need not exist. Over a regular file
    // the call fails, as the check two lines on shows.
    EXPECT_TRUE(fs()->writeSymbolicLink("other", path("link")));
    EXPECT_EQ(ext::optional<std::string>("other"), fs()->readSymbolicLink(path("link")));
    EXPECT_FALSE(fs()->writeSymbolicLink("file", path("file")));
    EXPECT_EQ(ext::nullopt, fs()->readSymbolicLink(path("file")));
    EXPECT_EQ(ext::nullopt, fs()->readSymbolicLink(path("missing")));

    EXPECT_TRUE(fs()->copySymbolicLink(path("link"), path("copied")));
    EXPECT_EQ(ext::optional<std::string>("other"), fs()->readSymbolicLink(path("copied")));
    // Copying a link does not fall back to copying the file when the source is a regular one.
    EXPECT_FALSE(fs()->copySymbolicLink(path("file"), path("copied2")));

    EXPECT_TRUE(fs()->writeSymbolicLinkMode(path("link"), Permissions::Operation::Add, Permissions(0200)));
    EXPECT_FALSE(fs()->writeSymbolicLinkMode(path("file"), Permissions::Operation::Add, Permissions(0200)));

    // Each of the two removals refuses the other's kind, so a caller must know whether it has a
    // file or a link. `removeFile` on a link fails and does not touch the target.
    EXPECT_FALSE(fs()->removeSymbolicLink(path("file")));
    EXPECT_FALSE(fs()->removeFile(path("link")));
    EXPECT_TRUE(fs()->removeSymbolicLink(path("link")));
    EXPECT_FALSE(fs()->exists(path("link")));
    EXPECT_TRUE(fs()->exists(path("file")));
}

TEST_P(FilesystemBehaviour, RemoveFile)
{
    writeText("file", "x");
    ASSERT_TRUE(fs()->createDirectory(path("folder"), false));
    // The folder is empty and is refused all the same; its kind matters, not its contents.
    EXPECT_FALSE(fs()->removeFile(path("folder")));
    EXPECT_FALSE(fs()->removeFile(path("missing")));
    EXPECT_TRUE(fs()->removeFile(path("file")));
    EXPECT_FALSE(fs()->exists(path("file")));
}

TEST_P(FilesystemBehaviour, Rename)
{
    struct Case {
        std::string name;
        std::string from;
        std::string to;
        bool renamed;
        /* The folder's entries afterwards, and what `to` then reads. */
        std::vector<std::string> entries;
        ext::optional<std::string> contents;
    };
    // The listing expected after a failed rename. "file to itself" uses it too, because "a" and
    // "./a" are the same entry and success must not make it vanish.
    std::vector<std::string> const untouched = {"a", "b", "empty", "full", "full/inside", "link"};
    // Contents are absent where `to` ends up as a folder or does not exist. A folder may replace
    // an empty folder but not a full one, and files and folders do not replace each other. "moved"
    // reads as "A" because its relative target "a" still lies beside it.
    std::vector<Case> cases = {
        {"file replaces file", "a", "b", true, {"b", "empty", "full", "full/inside", "link"}, std::string("A")},
        {"file to a new name", "a", "c", true, {"b", "c", "empty", "full", "full/inside", "link"}, std::string("A")},
        {"file to itself", "a", "./a", true, untouched, std::string("A")},
        {"file replaces link", "b", "link", true, {"a", "empty", "full", "full/inside", "link"}, std::string("B")},
        {"link moves, not its target", "link", "moved", true, {"a", "b", "empty", "full", "full/inside", "moved"}, std::string("A")},
        {"folder replaces empty folder", "full", "empty", true, {"a", "b", "empty", "empty/inside", "link"}, ext::nullopt},
        {"missing source", "missing", "c", false, untouched, ext::nullopt},
        {"missing parent", "a", "nowhere/c", false, untouched, ext::nullopt},
        {"file over folder", "a", "empty", false, untouched, ext::nullopt},
        {"folder over file", "full", "b", false, untouched, std::string("B")},
        {"folder over full folder", "empty", "full", false, untouched, ext::nullopt},
        {"folder into itself", "full", "full/sub", false, untouched, ext::nullopt},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        Case const &c = cases[i];
        SCOPED_TRACE(c.name);
        // Each case gets a folder of its own, since a rename changes the layout. The number is the
        // position in the table, and the checks after the loop use "case3" and "case4", so a case
        // inserted before those two shifts them.
        std::string folder = "case" + std::to_string(i);
        ASSERT_TRUE(fs()->createDirectory(path(folder + "/full"), true));
        ASSERT_TRUE(fs()->createDirectory(path(folder + "/empty"), false));
        writeText(folder + "/a", "A");
        writeText(folder + "/b", "B");
        writeText(folder + "/full/inside", "x");
        ASSERT_TRUE(fs()->writeSymbolicLink("a", path(folder + "/link")));

        EXPECT_EQ(c.renamed, fs()->rename(path(folder + "/" + c.from), path(folder + "/" + c.to)));
        EXPECT_EQ(c.entries, list(folder, true));
        EXPECT_EQ(c.contents, readText(folder + "/" + c.to));
    }
    // The text read through "moved" would be the same if the target had been copied, so the link
    // itself is examined. The next check likewise shows that "link" became a regular file.
    EXPECT_EQ(ext::optional<std::string>("a"), fs()->readSymbolicLink(path("case4/moved")));
    EXPECT_EQ(ext::optional<FilesystemEntryType>(FilesystemEntryType::File), fs()->type(path("case3/link")));
}

TEST_P(FilesystemBehaviour, CopyDirectory)
{
    ASSERT_TRUE(fs()->createDirectory(path("src/sub/empty"), true));
    writeText("src/top", "1");
    writeText("src/sub/below", "2");
    ASSERT_TRUE(fs()->writeSymbolicLink("sub/below", path("src/link")));
    ASSERT_TRUE(fs()->createDirectory(path("dst"), false));
    writeText("dst/kept", "kept");

    EXPECT_TRUE(fs()->copyDirectory(path("src"), path("dst"), true));
    // Copying merges into an existing folder: "kept" survives although the source lacks it. The
    // empty folder "sub/empty" is carried over too.
    EXPECT_EQ((std::vector<std::string>{"kept", "link", "sub", "sub/below", "sub/empty", "top"}), list("dst", true));
    EXPECT_EQ(ext::optional<std::string>("2"), readText("dst/sub/below"));
    // The link is copied as a link with its text unchanged, so being relative it now leads to the
    // copy of "below".
    EXPECT_EQ(ext::optional<std::string>("sub/below"), fs()->readSymbolicLink(path("dst/link")));

    /* Copying again replaces what is there. */
    writeText("src/top", "changed");
    EXPECT_TRUE(fs()->copyDirectory(path("src"), path("dst"), true));
    EXPECT_EQ(ext::optional<std::string>("changed"), readText("dst/top"));

    EXPECT_TRUE(fs()->copyDirectory(path("src"), path("flat"), false));
    // Without recursion the subfolder "sub" is still created but left empty.
    EXPECT_EQ((std::vector<std::string>{"link", "sub", "top"}), list("flat", true));

    // Refused before anything is created, as the next check shows. A copy into its own source
    // could otherwise keep finding the entries it has just made.
    EXPECT_FALSE(fs()->copyDirectory(path("src"), path("src/sub/into-itself"), true));
    EXPECT_FALSE(fs()->exists(path("src/sub/into-itself")));
    // Unlike `copyFile`, which accepts a file copied onto itself, a folder copied onto itself is
    // an error.
    EXPECT_FALSE(fs()->copyDirectory(path("src"), path("src"), true));
    EXPECT_FALSE(fs()->copyDirectory(path("missing"), path("new"), true));
}

TEST_P(FilesystemBehaviour, CopyDirectoryLeavesOutExcludedNames)
{
    // ".git" is a plain file here while ".svn" is a folder, so both kinds must be left out.
    // "sub/CVS.txt" and "sub/git" resemble excluded names without being equal to them and have to
    // be copied.
    for (char const *file : { ".svn/entries", ".hg/store/data", "sub/.svn/entries", "CVS/Root", ".git", ".DS_Store", "keep.txt", "sub/keep.txt", "sub/CVS.txt", "sub/git" }) {
        // The parent is created again for each file, which works because an existing folder counts
        // as success.
        ASSERT_TRUE(fs()->createDirectory(libutil::FSUtil::GetDirectoryName(path("src/" + std::string(file))), true)) << file;
        writeText("src/" + std::string(file), file);
    }

    std::vector<std::string> excluded = { ".DS_Store", "CVS", ".svn", ".git", ".hg" };
    EXPECT_TRUE(fs()->copyDirectory(path("src"), path("dst"), true, excluded));
    // ".svn" is left out below "sub" as well as at the top, so names are matched at both depths,
    // and a skipped folder takes its contents with it.
    EXPECT_EQ((std::vector<std::string>{ "keep.txt", "sub", "sub/CVS.txt", "sub/git", "sub/keep.txt" }), list("dst", true));
}

TEST_P(FilesystemBehaviour, CopyDirectoryReplacesEntriesThatChangeKind)
{
    enum class Entry { File, Folder, Link };
    /* Makes `x` in `folder` of the given kind (a link to the folder
     * "elsewhere" beside it), holding `what`. */
    auto make = [&](std::string const &folder, Entry kind, std::string const &what) {
        // "elsewhere" is made for every kind, so the listings differ in nothing but `x`. It also
        // gives the link a real folder to lead to, into which a careless copy could write.
        ASSERT_TRUE(fs()->createDirectory(path(folder + "/elsewhere"), true));
        writeText(folder + "/elsewhere/target", what);
        if (kind == Entry::File) {
            writeText(folder + "/x", what);
        } else if (kind == Entry::Folder) {
            ASSERT_TRUE(fs()->createDirectory(path(folder + "/x/inner"), true));
            writeText(folder + "/x/inner/file", what);
        } else {
            ASSERT_TRUE(fs()->writeSymbolicLink("elsewhere", path(folder + "/x")));
        }
    };
    // Chooses the removal by type because each call refuses the other kinds. An entry that does
    // not exist has no type and matches no branch, so nothing happens.
    auto clear = [&](std::string const &entry) {
        ext::optional<FilesystemEntryType> type = fs()->type(path(entry));
        if (type == FilesystemEntryType::Directory) {
            ASSERT_TRUE(fs()->removeDirectory(path(entry), true));
        } else if (type == FilesystemEntryType::File) {
            ASSERT_TRUE(fs()->removeFile(path(entry)));
        } else if (type) {
            ASSERT_TRUE(fs()->removeSymbolicLink(path(entry)));
        }
    };

    struct Case {
        char const *label;
        Entry before;
        Entry after;
        std::vector<std::string> entries;
    };
    // Serves for a link as well as for a file, since a recursive listing names a link to a folder
    // without going into it.
    std::vector<std::string> const file = { "elsewhere", "elsewhere/target", "x" };
    std::vector<std::string> const folder = { "elsewhere", "elsewhere/target", "x", "x/inner", "x/inner/file" };
    Case const cases[] = {
        { "file to folder", Entry::File, Entry::Folder, folder },
        { "folder to file", Entry::Folder, Entry::File, file },
        { "link to folder", Entry::Link, Entry::Folder, folder },
        { "folder to link", Entry::Folder, Entry::Link, file },
        { "file to link", Entry::File, Entry::Link, file },
        { "link to file", Entry::Link, Entry::File, file },
    };
    int index = 0;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        std::string source = "src" + std::to_string(index);
        // The increment comes after both names are built, so source and copy share a number:
        // "src0" goes with "dst0".
        std::string copy = "dst" + std::to_string(index++);
        make(source, c.before, "before");
        // The first copy gives the destination the old kind of `x`, so the second one has
        // something to replace.
        ASSERT_TRUE(fs()->copyDirectory(path(source), path(copy), true));

        clear(source + "/x");
        make(source, c.after, "after");
        EXPECT_TRUE(fs()->copyDirectory(path(source), path(copy), true));
        // The listing exposes a copy made through the old link: in "link to folder" that would
        // create "elsewhere/inner" and leave `x` a link.
        EXPECT_EQ(c.entries, list(copy, true));
        if (c.after == Entry::Link) {
            EXPECT_EQ(ext::optional<std::string>("elsewhere"), fs()->readSymbolicLink(path(copy + "/x")));
        } else {
            // When `x` is a folder the text lies in the file inside it, so the path depends on the
            // kind.
            EXPECT_EQ(ext::optional<std::string>("after"), readText(copy + (c.after == Entry::File ? "/x" : "/x/inner/file")));
        }
    }

    /* A file where the whole copy goes gives way too. */
    writeText("plain", "a file");
    // "src0" was left by the "file to folder" case, so its `x` is a folder by now and holds the
    // text "after".
    EXPECT_TRUE(fs()->copyDirectory(path("src0"), path("plain"), true));
    EXPECT_EQ(ext::optional<std::string>("after"), readText("plain/x/inner/file"));
}

TEST_P(FilesystemBehaviour, RemoveDirectory)
{
    ASSERT_TRUE(fs()->createDirectory(path("tree/sub"), true));
    writeText("tree/sub/file", "x");
    ASSERT_TRUE(fs()->createDirectory(path("outside"), false));
    writeText("outside/keep", "keep");
    // The target is given as a full path outside the tree, so a removal that followed links would
    // reach "outside/keep".
    ASSERT_TRUE(fs()->writeSymbolicLink(path("outside"), path("tree/link")));

    EXPECT_FALSE(fs()->removeDirectory(path("tree"), false));
    // A link to a folder is not a folder for this call, even with recursion on.
    EXPECT_FALSE(fs()->removeDirectory(path("tree/link"), true));
    EXPECT_TRUE(fs()->removeDirectory(path("tree"), true));
    EXPECT_FALSE(fs()->exists(path("tree")));
    /* The link went, not what it pointed at. */
    EXPECT_EQ(ext::optional<std::string>("keep"), readText("outside/keep"));

    ASSERT_TRUE(fs()->createDirectory(path("empty"), false));
    // An empty folder goes without recursion. Removing it again fails because it is gone, and a
    // regular file is refused in the recursive form too.
    EXPECT_TRUE(fs()->removeDirectory(path("empty"), false));
    EXPECT_FALSE(fs()->removeDirectory(path("empty"), false));
    EXPECT_FALSE(fs()->removeDirectory(path("outside/keep"), true));
}

TEST_P(FilesystemBehaviour, WriteDirectoryModeRecursive)
{
    ASSERT_TRUE(fs()->createDirectory(path("tree/sub"), true));
    writeText("tree/sub/tool", "x");
    ASSERT_TRUE(fs()->writeFileMode(path("tree/sub/tool"), Permissions::Operation::Set, Permissions(0644)));

    // Recursion reaches the file two levels down and applies the same change to it: 0644 with 0100
    // added is 0744.
    EXPECT_TRUE(fs()->writeDirectoryMode(path("tree"), Permissions::Operation::Add, Permissions(0100), true));
    EXPECT_TRUE(fs()->isExecutable(path("tree/sub/tool")));
    // Taking the execute bits off a folder bars the way to everything in it on a real disk for
    // users other than root. The next line restores them, and it has to come before the last
    // check, which needs to reach "tool" again.
    EXPECT_TRUE(fs()->writeDirectoryMode(path("tree"), Permissions::Operation::Remove, Permissions(0111), false));
    EXPECT_TRUE(fs()->writeDirectoryMode(path("tree"), Permissions::Operation::Add, Permissions(0111), false));
    EXPECT_FALSE(fs()->writeDirectoryMode(path("tree/sub/tool"), Permissions::Operation::Add, Permissions(0100), false));
}

TEST_P(FilesystemBehaviour, FindExecutable)
{
    // A folder named "tool" sits in an earlier search folder than the real program, to show that a
    // matching name is not enough.
    ASSERT_TRUE(fs()->createDirectory(path("bin1/tool"), true));
    ASSERT_TRUE(fs()->createDirectory(path("bin2"), false));
    ASSERT_TRUE(fs()->createDirectory(path("bin3"), false));
    writeText("bin2/plain", "x");
    writeText("bin3/tool", "x");
    writeText("bin3/plain", "x");
    ASSERT_TRUE(fs()->writeFileMode(path("bin2/plain"), Permissions::Operation::Set, Permissions(0644)));
    ASSERT_TRUE(fs()->writeFileMode(path("bin3/tool"), Permissions::Operation::Set, Permissions(0755)));
    ASSERT_TRUE(fs()->writeFileMode(path("bin3/plain"), Permissions::Operation::Set, Permissions(0755)));

    // A missing folder and an empty entry are skipped without an error. The trailing slash on the
    // last entry must not show up doubled in the result.
    std::vector<std::string> paths = {path("missing"), "", path("bin1"), path("bin2"), path("bin3") + "/"};
    /* A folder and a file without execute bits are passed over. */
    EXPECT_EQ(ext::optional<std::string>(path("bin3/tool")), fs()->findExecutable("tool", paths));
    EXPECT_EQ(ext::optional<std::string>(path("bin3/plain")), fs()->findExecutable("plain", paths));
    EXPECT_EQ(ext::nullopt, fs()->findExecutable("absent", paths));
    // Joined to a search folder, an empty name would give the folder itself, so it has to find
    // nothing.
    EXPECT_EQ(ext::nullopt, fs()->findExecutable("", paths));
    // A name that contains a slash is used as a path, so it is found even with no search folders.
    EXPECT_EQ(ext::optional<std::string>(path("bin3/tool")), fs()->findExecutable(path("bin3/tool"), {}));
    // Such a path is not searched for by its last part: "bin3/plain" would qualify, but the path
    // given has no execute bits and the answer is none.
    EXPECT_EQ(ext::nullopt, fs()->findExecutable(path("bin2/plain"), paths));

    // `findFile` does not ask for execute bits, so it stops at "bin2", where `findExecutable` went
    // on to "bin3".
    EXPECT_EQ(ext::optional<std::string>(path("bin2/plain")), fs()->findFile("plain", paths));
}

// The function supplies the last part of each test's name, as in
// Filesystems/FilesystemBehaviour.Rename/Memory. GoogleTest needs these names to be unique and
// made of letters, digits or underscores, so a new Kind needs a name of its own here.
INSTANTIATE_TEST_SUITE_P(Filesystems, FilesystemBehaviour, ::testing::Values(Kind::Default, Kind::Memory),
    [](::testing::TestParamInfo<Kind> const &info) {
        return info.param == Kind::Default ? std::string("Default") : std::string("Memory");
    });
