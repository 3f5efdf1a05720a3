/*
 * Checks a graph that records build statements as they are written and then drops remembered
 * dependencies that would close a cycle in Ninja's graph. One helper builds the bytes of a deps
 * log, another writes the same statements for each test, and the tests that forget reports differ
 * in the files they start with. The statements have to be written before reports are forgotten,
 * since the edges to follow come from them.
 */
#include "NinjaGraph.h"
#include "NinjaDepsLog.h"

#include <dependency/MakefileDependencyInfo.h>
#include <libutil/MemoryFilesystem.h>

#include <gtest/gtest.h>

using ninja::Value;
using xcexecution::NinjaDepsLog;
using xcexecution::NinjaGraph;

namespace {

void Word(std::vector<uint8_t> *bytes, uint32_t value)
{
    for (int n = 0; n < 4; ++n) {
        bytes->push_back(static_cast<uint8_t>(value >> (8 * n)));
    }
}

/* A deps log (version 4) in which each output named first in `records`
 * remembers the inputs named after it. */
std::vector<uint8_t> DepsLog(std::vector<std::vector<std::string>> const &records)
{
    std::string signature = "# ninjadeps\n";
    std::vector<uint8_t> bytes(signature.begin(), signature.end());
    Word(&bytes, 4);
    std::vector<std::string> paths;
    auto number = [&](std::string const &path) {
        for (uint32_t n = 0; n < paths.size(); ++n) {
            if (paths[n] == path) {
                return n;
            }
        }
        // Paths are padded with zeros to a multiple of four, and the size word also counts the
        // checksum after them: "/b/A/mark" has 9 bytes, is padded to 12 and gets the size 16.
        size_t padded = (path.size() + 3) / 4 * 4;
        Word(&bytes, static_cast<uint32_t>(padded + 4));
        bytes.insert(bytes.end(), path.begin(), path.end());
        bytes.insert(bytes.end(), padded - path.size(), 0);
        // The checksum is the complement of the path's number, which is its position among the
        // path records: number 0 gives 0xFFFFFFFF.
        Word(&bytes, ~static_cast<uint32_t>(paths.size()));
        paths.push_back(path);
        return static_cast<uint32_t>(paths.size() - 1);
    };
    for (std::vector<std::string> const &record : records) {
        std::vector<uint32_t> numbers;
        for (std::string const &path : record) {
            // All paths are numbered before the record's header is written, because `number` may
            // append a path record, which must not land inside this one.
            numbers.push_back(number(path));
        }
        // The high bit marks a dependency record. The size is 12 bytes for the output's number and
        // the two time words, plus 4 per input, so three inputs give 24. A record needs at least
        // its output.
        Word(&bytes, 0x80000000u | static_cast<uint32_t>(12 + 4 * (numbers.size() - 1)));
        Word(&bytes, numbers.front());
        Word(&bytes, 1);
        Word(&bytes, 0);
        for (size_t n = 1; n < numbers.size(); ++n) {
            Word(&bytes, numbers[n]);
        }
    }
    return bytes;
}

/* The outputs the log at `path` remembers inputs of. */
std::vector<std::string> Remembered(libutil::MemoryFilesystem const &filesystem, std::string const &path)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(filesystem.read(&bytes, path));
    // A log that cannot be parsed gives an empty list, just like one without records.
    ext::optional<NinjaDepsLog> log = NinjaDepsLog::Parse(bytes);
    std::vector<std::string> outputs;
    if (log) {
        for (auto const &entry : log->inputs()) {
            outputs.push_back(log->paths()[entry.first]);
        }
    }
    std::sort(outputs.begin(), outputs.end());
    return outputs;
}

/*
 * Two targets, A after B: B's compile waits for B's begin node, which
 * waits for A's script through A's finish node... as written after the
 * dependency between them was reversed. Target C comes after A.
 */
void WriteReversed(NinjaGraph *graph, ninja::Writer *writer)
{
    graph->reset("/b");
    // A waits for B here, while B-begin below waits for nothing. A remembered edge from b.o to A's
    // output therefore closes a ring: b.o, /b/A/mark, A-begin, B-finish, b.o.
    graph->build(writer, { Value::String("A-begin") }, "phony", { Value::String("B-finish") });
    graph->build(writer, { Value::String("/b/A/mark") }, "invoke", { Value::String("/s/a.sh") }, {},
        { Value::Expression("$builddir/A/mark.run") }, { Value::String("A-begin") });
    graph->build(writer, { Value::String("/p/genA/a.h") }, "phony", { Value::String("/b/A/mark") });
    graph->build(writer, { Value::String("/b/A/mark.run") }, "phony");
    graph->build(writer, { Value::String("A-finish") }, "phony", { Value::String("/p/genA/a.h") });
    graph->build(writer, { Value::String("B-begin") }, "phony");
    // With `deps` set, Ninja keeps the dependencies in its log; the copy below has only a depfile,
    // which stays on disk. The two kinds of report have to be forgotten in different ways.
    graph->build(writer, { Value::String("/b/B/b.o") }, "invoke", { Value::String("/s/b.c") },
        { { "depfile", Value::String("/b/B/b.o.d") }, { "deps", Value::String("gcc") } }, {}, { Value::String("B-begin") });
    graph->build(writer, { Value::String("/b/B/copy") }, "invoke", { Value::String("/s/folder") }, { { "depfile", Value::String("/b/B/copy.d") } }, {},
        { Value::String("B-begin") });
    graph->build(writer, { Value::String("B-finish") }, "phony", { Value::String("/b/B/b.o"), Value::String("/b/B/copy") });
    graph->build(writer, { Value::String("C-begin") }, "phony", { Value::String("A-finish") });
    graph->build(writer, { Value::String("/b/C/c.o") }, "invoke", { Value::String("/s/c.c") },
        { { "depfile", Value::String("/b/C/c.o.d") }, { "deps", Value::String("gcc") } }, {}, { Value::String("C-begin") });
}

}

TEST(NinjaGraph, RecordsWhatEachStatementWaitsFor)
{
    NinjaGraph graph;
    ninja::Writer writer;
    WriteReversed(&graph, &writer);
    ASSERT_EQ(11u, graph.statements().size());
    NinjaGraph::Statement const &script = graph.statements()[1];
    EXPECT_EQ(std::vector<std::string>({ "/b/A/mark" }), script.outputs);
    // Explicit, implicit and order-only inputs share one list, with $builddir expanded to the
    // folder given to `reset`; the written text keeps the variable.
    EXPECT_EQ(std::vector<std::string>({ "/s/a.sh", "/b/A/mark.run", "A-begin" }), script.inputs);
    EXPECT_TRUE(graph.statements()[6].deps);
    EXPECT_EQ("", graph.statements()[6].depfile);
    EXPECT_FALSE(graph.statements()[7].deps);
    EXPECT_EQ("/b/B/copy.d", graph.statements()[7].depfile);
    EXPECT_NE(std::string::npos, writer.serialize()->find("build /b/A/mark: invoke /s/a.sh | $builddir/A/mark.run || A-begin"));
}

TEST(NinjaGraph, ForgetsOnlyWhatClosesACycle)
{
    libutil::MemoryFilesystem filesystem;
    /* b.o remembers A's mark and a header below A's folder, as when B
     * came after A; c.o, still after A, remembers the same. The copy's
     * depfile names A's declared header. */
    filesystem.addFile("/b/.ninja_deps", DepsLog({
        { "/b/B/b.o", "/b/A/mark", "/p/genA/sub/x.h", "/usr/include/stdio.h" },
        { "/b/C/c.o", "/b/A/mark", "/p/genA/a.h" },
    }));
    filesystem.addFile("/b/B/copy.d", "/b/B/copy: \\\n  /p/genA/a.h");
    filesystem.addFile("/b/C/c.o.d", "unused");

    NinjaGraph graph;
    ninja::Writer writer;
    WriteReversed(&graph, &writer);
    ASSERT_TRUE(graph.forgetCyclingReports(&filesystem));

    // The whole record of b.o goes, stdio.h included. The record of c.o names the same mark but
    // stays, as A does not wait for C.
    EXPECT_EQ(std::vector<std::string>({ "/b/C/c.o" }), Remembered(filesystem, "/b/.ninja_deps"));
    EXPECT_FALSE(filesystem.exists("/b/B/copy.d"));
    EXPECT_TRUE(filesystem.exists("/b/C/c.o.d"));

    /* Once forgotten, nothing more is. */
    std::vector<uint8_t> before;
    ASSERT_TRUE(filesystem.read(&before, "/b/.ninja_deps"));
    ASSERT_TRUE(graph.forgetCyclingReports(&filesystem));
    std::vector<uint8_t> after;
    ASSERT_TRUE(filesystem.read(&after, "/b/.ninja_deps"));
    EXPECT_EQ(before, after);
}

TEST(NinjaGraph, LeavesAFolderWithoutALogAsItIs)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/b/other", "");
    NinjaGraph graph;
    ninja::Writer writer;
    WriteReversed(&graph, &writer);
    EXPECT_TRUE(graph.forgetCyclingReports(&filesystem));
    EXPECT_FALSE(filesystem.exists("/b/.ninja_deps"));

    /* A log Ninja would not read either is left for Ninja to start over. */
    filesystem.addFile("/b/.ninja_deps", "# ninjadeps\n\x09\0\0\0");
    // Success here does not mean that a log was read: a missing and an unreadable one both return
    // true.
    EXPECT_TRUE(graph.forgetCyclingReports(&filesystem));
    EXPECT_TRUE(filesystem.exists("/b/.ninja_deps"));
}
