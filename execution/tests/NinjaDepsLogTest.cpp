/*
 * Checks how NinjaDepsLog reads Ninja's binary dependency log and how it writes the log back with
 * some outputs left out. Most tests build the bytes with LogBytes, hand them to Parse, and then
 * look at paths(), inputs() and without(). Path records get their numbers from the order they are
 * added in, so a deps record can name a path only by a number given out before it. The last test
 * takes a log written by a real Ninja, drops one output, and lets Ninja judge the result.
 */
#include "NinjaDepsLog.h"

#include <testsupport/Paths.h>
#include <testsupport/RunProgram.h>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

using xcexecution::NinjaDepsLog;

namespace {

/* A deps log written record by record. */
class LogBytes {
public:
    std::vector<uint8_t> bytes;
    unsigned version;
    // The number the next path gets. It starts at 0 and goes up with the one-argument path(); the
    // overload that takes a checksum leaves it alone.
    uint32_t paths = 0;

    explicit LogBytes(unsigned logVersion = 4) : version(logVersion)
    {
        // The 12 signature bytes and the version word make up the header, so the first record
        // starts at byte 16.
        std::string signature = "# ninjadeps\n";
        bytes.assign(signature.begin(), signature.end());
        word(logVersion);
    }

    void word(uint32_t value)
    {
        // Lowest byte first, whatever the byte order of the host: 0x80000010 becomes 10 00 00 80.
        for (int n = 0; n < 4; ++n) {
            bytes.push_back(static_cast<uint8_t>(value >> (8 * n)));
        }
    }

    void path(std::string const &text, uint32_t checksum)
    {
        // The text is filled up with zero bytes to a multiple of four, and the size word counts
        // text, filling and checksum. "out.o" has 5 bytes, is padded to 8, and gets the size 12.
        size_t padded = (text.size() + 3) / 4 * 4;
        word(static_cast<uint32_t>(padded + 4));
        bytes.insert(bytes.end(), text.begin(), text.end());
        bytes.insert(bytes.end(), padded - text.size(), 0);
        word(checksum);
    }

    // The checksum of a path is the bitwise complement of its number: the first path ends in ~0,
    // the second in ~1.
    void path(std::string const &text) { path(text, ~paths++); }

    void deps(uint32_t output, std::vector<uint32_t> const &inputs)
    {
        // The bytes before the inputs: the output's number takes 4, and the time takes 8 in
        // version 4 but 4 in version 3.
        uint32_t head = version == 4 ? 12 : 8;
        // The top bit tells a deps record from a path record; the other bits hold the size without
        // this word. One input in version 4 gives 12 + 4 = 16.
        word(0x80000000u | (head + 4 * static_cast<uint32_t>(inputs.size())));
        word(output);
        word(1234);
        // The upper half of the 64-bit time, which version 3 does not have.
        if (version == 4) {
            word(0);
        }
        for (uint32_t input : inputs) {
            word(input);
        }
    }
};

}

TEST(NinjaDepsLog, ReadsTheLastRecordOfEachOutput)
{
    for (unsigned version : { 3u, 4u }) {
        SCOPED_TRACE(version);
        LogBytes log(version);
        log.path("out.o");
        log.path("a.h");
        log.deps(0, { 1 });
        log.path("/abs/b.hpp");
        // A second record for output 0, which must replace the first instead of adding to it or
        // counting as another output.
        log.deps(0, { 1, 2 });

        ext::optional<NinjaDepsLog> parsed = NinjaDepsLog::Parse(log.bytes);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(std::vector<std::string>({ "out.o", "a.h", "/abs/b.hpp" }), parsed->paths());
        auto inputs = parsed->inputs();
        ASSERT_EQ(1u, inputs.size());
        EXPECT_EQ(std::vector<uint32_t>({ 1, 2 }), inputs[0]);
    }
}

TEST(NinjaDepsLog, StopsWhereNinjaWould)
{
    struct Case {
        char const *label;
        std::function<void(LogBytes *)> damage;
    };
    // The damage comes after intact records. In the second case three paths are numbered already,
    // so the next must carry ~3 and the 7 does not fit; in the third no path has the number 9.
    std::vector<Case> const cases = {
        { "a record cut short", [](LogBytes *log) { log->bytes.resize(log->bytes.size() - 2); } },
        { "a path numbered out of order", [](LogBytes *log) { log->path("c.h", 7); } },
        { "an input never numbered", [](LogBytes *log) { log->deps(0, { 9 }); } },
    };
    for (Case const &entry : cases) {
        SCOPED_TRACE(entry.label);
        LogBytes log;
        log.path("out.o");
        log.path("a.h");
        log.deps(0, { 1 });
        std::vector<uint8_t> intact = log.bytes;
        log.path("late.o");
        log.deps(2, { 1 });
        entry.damage(&log);

        ext::optional<NinjaDepsLog> parsed = NinjaDepsLog::Parse(log.bytes);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(std::vector<uint32_t>({ 1 }), parsed->inputs()[0]);
        /* What it could not read is kept as it was. */
        EXPECT_EQ(log.bytes, parsed->without({}));
        // Output 0 has one readable record, of 4 + 12 + 4 = 20 bytes. In the last case the damaged
        // record names output 0 too, but it lies in the unread rest and stays.
        std::vector<uint8_t> dropped = parsed->without({ 0 });
        EXPECT_EQ(log.bytes.size() - 20, dropped.size());
    }
}

TEST(NinjaDepsLog, RefusesWhatIsNoLogOfAKnownVersion)
{
    EXPECT_FALSE(NinjaDepsLog::Parse({}));
    EXPECT_FALSE(NinjaDepsLog::Parse(LogBytes(5).bytes));
    std::vector<uint8_t> other = LogBytes().bytes;
    // Changes the first letter of "ninjadeps", so the signature differs while the version stays a
    // known one.
    other[2] = 'N';
    EXPECT_FALSE(NinjaDepsLog::Parse(other));
}

/* Ninja itself reads a log with one output's records left out as knowing
 * nothing of that output, and the rest as before. */
TEST(NinjaDepsLog, NinjaReadsTheLogWithoutAnOutput)
{
    testsupport::TemporaryDirectory temporary;
    std::string root = temporary.path();
    // The command writes a depfile that names both headers. With "deps = gcc" Ninja moves that
    // into .ninja_deps, the log this test edits.
    std::ofstream(root + "/build.ninja") << "rule cc\n"
                                            "  command = printf '%s: a.h b.h\\n' $out > $out.d && touch $out\n"
                                            "  depfile = $out.d\n"
                                            "  deps = gcc\n"
                                            "build one.o: cc one.c\n"
                                            "build two.o: cc two.c\n";
    for (char const *name : { "one.c", "two.c", "a.h", "b.h" }) {
        std::ofstream(root + "/" + name) << "";
    }
    // The folder is passed as $0, so the shell needs no quoting of the path inside the script.
    testsupport::ProgramResult built = testsupport::RunProgram("/bin/sh", { "-c", "cd \"$0\" && ninja", root });
    if (built.status != 0) {
        GTEST_SKIP() << "ninja did not run: " << built.out << built.err;
    }

    std::ifstream in(root + "/.ninja_deps", std::ios::binary);
    ext::optional<NinjaDepsLog> parsed = NinjaDepsLog::Parse(std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(parsed);
    uint32_t one = 0;
    // A path's place in paths() is its number in the log. Ninja chooses the order, so the number
    // of one.o has to be looked up.
    while (one < parsed->paths().size() && parsed->paths()[one] != "one.o") {
        ++one;
    }
    ASSERT_LT(one, parsed->paths().size());
    EXPECT_EQ(2u, parsed->inputs().at(one).size());

    std::vector<uint8_t> without = parsed->without({ one });
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // Ninja opens the file.
    std::ofstream(root + "/.ninja_deps", std::ios::binary | std::ios::trunc).write(reinterpret_cast<char const *>(without.data()), static_cast<std::streamsize>(without.size()));
    // "-t deps" lists the log on standard output; "-n -d explain" gives on standard error the
    // reasons for running a step, without running it.
    testsupport::ProgramResult deps = testsupport::RunProgram("/bin/sh", { "-c", "cd \"$0\" && ninja -t deps && ninja -n -d explain", root });
    EXPECT_EQ(std::string::npos, deps.out.find("one.o: #deps")) << deps.out;
    EXPECT_NE(std::string::npos, deps.out.find("two.o: #deps 2")) << deps.out;
    EXPECT_NE(std::string::npos, deps.err.find("deps for 'one.o' are missing")) << deps.err;
}
