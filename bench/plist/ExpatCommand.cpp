/*
 * "expat": parses a file N times with expat alone, with handlers that only
 * count elements and text, in the pieces the XML reader hands it: the floor
 * under our XML reader's time on the same bytes.
 */
#include "Commands.h"

#include <expat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Times bare expat passes over one file that is held in memory. ExpatCommand reads the file once,
// makes one checked pass whose time is kept apart, then times the repeats and gives all the
// figures to bench::Report. Each ParseOnce call has its own parser and its own Counts, which expat
// hands back to the handlers as their data pointer.
struct Counts {
    size_t elements = 0;
    size_t text = 0;
};

void XMLCALL Start(void *data, XML_Char const *, XML_Char const **)
{
    static_cast<Counts *>(data)->elements++;
}

void XMLCALL End(void *, XML_Char const *)
{
}

void XMLCALL Text(void *data, XML_Char const *, int length)
{
    static_cast<Counts *>(data)->text += size_t(length);
}

bool ParseOnce(std::vector<uint8_t> const &contents)
{
    XML_Parser parser = XML_ParserCreate(nullptr);
    Counts counts;
    XML_SetUserData(parser, &counts);
    XML_SetElementHandler(parser, Start, End);
    XML_SetCharacterDataHandler(parser, Text);
    size_t const piece = size_t(256) << 10;
    size_t offset = 0;
    bool ok = true;
    // The body runs at least once, so an empty file still reaches expat as a final piece of length
    // 0 and is rejected. A 600 KiB file goes in as 256, 256 and 88 KiB, with only the last marked
    // final.
    do {
        size_t length = std::min(piece, contents.size() - offset);
        bool final = offset + length == contents.size();
        if (XML_Parse(parser, reinterpret_cast<char const *>(contents.data()) + offset, int(length), final) != XML_STATUS_OK) {
            ok = false;
            // Leaves the loop instead of returning, so that the parser is still freed below.
            break;
        }
        offset += length;
    } while (offset < contents.size());
    XML_ParserFree(parser);
    return ok;
}

int ExpatCommand(std::vector<std::string> const &arguments)
{
    if (arguments.size() < 1 || arguments.size() > 2) {
        std::fprintf(stderr, "error: expat needs a file and an optional count\n");
        return 1;
    }
    size_t iterations = arguments.size() > 1 ? std::max<size_t>(1, std::strtoul(arguments[1].c_str(), nullptr, 10)) : 20;
    std::vector<uint8_t> contents;
    if (!bench::ReadFile(arguments[0], &contents)) {
        return 1;
    }
    double start = bench::Now();
    if (!ParseOnce(contents)) {
        std::fprintf(stderr, "error: %s: not well-formed XML\n", arguments[0].c_str());
        return 1;
    }
    double first = bench::Now() - start;
    std::vector<double> seconds;
    for (size_t i = 0; i < iterations; ++i) {
        start = bench::Now();
        // The result can be ignored: the same bytes already parsed without error above.
        ParseOnce(contents);
        seconds.push_back(bench::Now() - start);
    }
    bench::Report(arguments[0], contents.size(), first, std::move(seconds));
    return 0;
}

bench::BenchCommand const Expat("expat", "FILE [COUNT]", ExpatCommand);

}
