/*
 * Builds a small ninja generation in an in-memory filesystem through NinjaWrittenFiles, then asks
 * NinjaWrittenFilesIntact whether the record still matches what is stored. Generate is the shared
 * starting point: it hands a list, a target file and a chunk to one NinjaWrittenFiles and writes
 * the record after them, since the record covers what was handed over before it. One test reads
 * the order of the writes, the next damages a fresh generation in one way per row, and the last
 * blocks a write.
 */
#include "NinjaNames.h"
#include "NinjaWrittenFiles.h"

#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using xcexecution::NinjaWrittenFiles;
using xcexecution::NinjaWrittenFilesIntact;

namespace {

std::vector<uint8_t> Bytes(std::string const &text)
{
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string const Record = "/build/.ninja-written";
std::string const List = "/build/.ninja-stages";
std::string const Target = "/build/T/build.ninja";
// The name is built from the hash of the same text that Generate puts in the file, so the two
// strings should be changed together.
std::string const Chunk = "/build/T/.ninja-command-" + xcexecution::NinjaHash("exec tool\n") + ".sh";

/* A generation: a list checked by its digest, a target file by its size,
 * a chunk that was already there, then the record. */
void Generate(libutil::MemoryFilesystem *filesystem)
{
    NinjaWrittenFiles written;
    ASSERT_TRUE(written.write(filesystem, Bytes("build-stage-1 0123\n"), List, NinjaWrittenFiles::Check::Digest));
    ASSERT_TRUE(written.write(filesystem, Bytes("# zendrel ninja\nbuild a: phony\n"), Target, NinjaWrittenFiles::Check::Size));
    ASSERT_TRUE(filesystem->addFile(Chunk, "exec tool\n"));
    // No filesystem is passed, so the digest comes from these bytes and not from the stored file.
    // They must equal what addFile stored above, or even an undamaged generation would not count
    // as intact.
    written.keep(Bytes("exec tool\n"), Chunk, NinjaWrittenFiles::Check::Digest);
    ASSERT_TRUE(written.writeRecord(filesystem, Record));
}

}

TEST(NinjaWrittenFiles, WritesEachFileWholeAndTheRecordLast)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile(List, "old"));
    // An ASSERT inside Generate returns only from Generate, so this wrapper is what ends the test
    // when the setup fails.
    ASSERT_NO_FATAL_FAILURE(Generate(&filesystem));
    EXPECT_EQ(ext::optional<std::string>("build-stage-1 0123\n"), filesystem.contents(List));
    EXPECT_EQ(ext::optional<std::string>("# zendrel ninja\nbuild a: phony\n"), filesystem.contents(Target));
    /* Each through a new file beside it, renamed over it. */
    std::vector<std::string> const &writes = filesystem.writes();
    ASSERT_FALSE(writes.empty());
    EXPECT_EQ(Record, writes.back());
    for (std::string const &path : { List, Target, Record }) {
        // For Target this gives "/build/T/.build.ninja.tmp.", which is compared as a prefix so
        // that the rest of the temporary name does not matter.
        std::string temporary = path.substr(0, path.rfind('/') + 1) + "." + path.substr(path.rfind('/') + 1) + ".tmp.";
        auto before = std::find_if(writes.begin(), writes.end(), [&](std::string const &written) { return written.compare(0, temporary.size(), temporary) == 0; });
        EXPECT_LT(before, std::find(writes.begin(), writes.end(), path)) << path;
    }
    EXPECT_TRUE(NinjaWrittenFilesIntact(&filesystem, Record));
}

TEST(NinjaWrittenFiles, FindsAFileOrTheRecordMissingEmptiedOrDamaged)
{
    struct Case {
        char const *label;
        std::function<void(libutil::MemoryFilesystem *)> damage;
        bool intact;
    };
    // The list changed at equal size stays 19 bytes long, so only its digest can tell. Target is
    // checked by size, so its rows change its length, remove it or put a folder in its place.
    Case const cases[] = {
        { "as written", [](libutil::MemoryFilesystem *) {}, true },
        { "a list emptied", [](libutil::MemoryFilesystem *fs) { fs->addFile(List, ""); }, false },
        { "a list changed, its size kept", [](libutil::MemoryFilesystem *fs) { fs->addFile(List, "build-stage-2 0123\n"); }, false },
        { "a list missing", [](libutil::MemoryFilesystem *fs) { fs->removeFile(List); }, false },
        { "a target file emptied", [](libutil::MemoryFilesystem *fs) { fs->addFile(Target, ""); }, false },
        { "a target file cut short", [](libutil::MemoryFilesystem *fs) { fs->addFile(Target, "# zendrel ninja\n"); }, false },
        { "a target file missing", [](libutil::MemoryFilesystem *fs) { fs->removeFile(Target); }, false },
        { "a target file made a folder", [](libutil::MemoryFilesystem *fs) { fs->removeFile(Target); fs->addDirectory(Target); }, false },
        { "a chunk emptied", [](libutil::MemoryFilesystem *fs) { fs->addFile(Chunk, ""); }, false },
        { "a chunk unreadable", [](libutil::MemoryFilesystem *fs) { fs->writeFileMode(Chunk, libutil::Permissions::Operation::Set, libutil::Permissions(0)); }, false },
        { "the record missing", [](libutil::MemoryFilesystem *fs) { fs->removeFile(Record); }, false },
        { "the record emptied", [](libutil::MemoryFilesystem *fs) { fs->addFile(Record, ""); }, false },
        { "the record cut short", [](libutil::MemoryFilesystem *fs) {
              std::string text = fs->contents(Record).value_or("");
              fs->addFile(Record, text.substr(0, text.size() - 1));
          }, false },
        /* A record changed to match a target file cut short. */
        { "the record changed", [](libutil::MemoryFilesystem *fs) {
              fs->addFile(Target, "# zendrel ninja\n");
              std::string text = fs->contents(Record).value_or("");
              // The size of Target stands in the record as text between zero bytes: 31 for both
              // lines, 16 for the first alone. The zero bytes are joined on separately because
              // "\031" in one literal is a single octal escape, and a string made from a char
              // pointer stops at the first zero byte.
              std::string const field = std::string(1, '\0') + "31" + std::string(1, '\0');
              ASSERT_NE(std::string::npos, text.find(field));
              text.replace(text.find(field), field.size(), std::string(1, '\0') + "16" + std::string(1, '\0'));
              // The recorded size now agrees with the shortened Target, so only a check of the
              // record's own text can still refuse it.
              fs->addFile(Record, text);
          }, false },
    };
    for (Case const &c : cases) {
        SCOPED_TRACE(c.label);
        libutil::MemoryFilesystem filesystem;
        ASSERT_NO_FATAL_FAILURE(Generate(&filesystem));
        c.damage(&filesystem);
        EXPECT_EQ(c.intact, NinjaWrittenFilesIntact(&filesystem, Record));
    }
}

/* A file that cannot be written is left as it was and goes unrecorded. */
TEST(NinjaWrittenFiles, AFailedWriteLeavesTheOldFile)
{
    libutil::MemoryFilesystem filesystem;
    ASSERT_TRUE(filesystem.addFile(List, "old"));
    // A plain file at /build/T leaves no folder in which Target or its temporary file could be
    // made.
    ASSERT_TRUE(filesystem.addFile("/build/T", "a file where a folder goes"));
    NinjaWrittenFiles written;
    EXPECT_FALSE(written.write(&filesystem, Bytes("x"), Target, NinjaWrittenFiles::Check::Size));
    ASSERT_TRUE(written.writeRecord(&filesystem, Record));
    EXPECT_EQ(ext::optional<std::string>("a file where a folder goes"), filesystem.contents("/build/T"));
    EXPECT_EQ(ext::optional<std::string>("old"), filesystem.contents(List));
    // A record without entries counts as intact. Had the failed Target been recorded, its absence
    // would make this false.
    EXPECT_TRUE(NinjaWrittenFilesIntact(&filesystem, Record));
}
