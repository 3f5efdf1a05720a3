/*
 * "write": reads a property list once, then writes it N times in one of the
 * encodings (xml, binary, json) and reports the writer's throughput in bytes
 * of output.
 */
#include "Commands.h"

#include <plist/Format/Any.h>

#include <cstdio>
#include <cstdlib>

namespace {

using namespace plist::Format;

// Returns the encoded bytes, or a null pointer with the error text. Any name other than xml or
// binary falls through to JSON, so WriteCommand checks the name beforehand.
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Write(plist::Object const *object, std::string const &format)
{
    if (format == "xml") {
        return Format<XML>::Serialize(object, XML::Create(Encoding::UTF8));
    }
    if (format == "binary") {
        return Format<Binary>::Serialize(object, Binary::Create());
    }
    return Format<JSON>::Serialize(object, JSON::Create());
}

int WriteCommand(std::vector<std::string> const &arguments)
{
    if (arguments.size() < 2 || arguments.size() > 3 ||
        (arguments[1] != "xml" && arguments[1] != "binary" && arguments[1] != "json")) {
        std::fprintf(stderr, "error: write needs a file, a format (xml, binary, json) and an optional count\n");
        return 1;
    }
    size_t iterations = arguments.size() > 2 ? static_cast<size_t>(std::strtoul(arguments[2].c_str(), nullptr, 10)) : 20;
    // Covers both an explicit 0 and text that strtoul cannot read, so at least one sample reaches
    // the report.
    if (iterations == 0) {
        iterations = 1;
    }
    std::vector<uint8_t> contents;
    if (!bench::ReadFile(arguments[0], &contents)) {
        return 1;
    }
    auto format = Format<Any>::Identify(contents);
    if (format == nullptr) {
        std::fprintf(stderr, "error: %s: not a property list\n", arguments[0].c_str());
        return 1;
    }
    auto read = Format<Any>::Deserialize(contents, *format);
    if (read.first == nullptr) {
        std::fprintf(stderr, "error: %s: %s\n", arguments[0].c_str(), read.second.c_str());
        return 1;
    }

    /* The first write checks that the value can be written at all. */
    double start = bench::Now();
    auto first = Write(read.first.get(), arguments[1]);
    if (first.first == nullptr) {
        std::fprintf(stderr, "error: %s: %s\n", arguments[0].c_str(), first.second.c_str());
        return 1;
    }
    double firstSeconds = bench::Now() - start;
    size_t bytes = first.first->size();
    // The size has been noted, so the first output is released here and does not occupy memory
    // during the timed loop.
    first.first.reset();

    std::vector<double> seconds;
    for (size_t i = 0; i < iterations; ++i) {
        start = bench::Now();
        // The result is a temporary that dies at the end of this condition, so each sample
        // includes freeing the output. The first run's time does not, as its buffer is still alive
        // when the clock is read.
        if (Write(read.first.get(), arguments[1]).first == nullptr) {
            return 1;
        }
        seconds.push_back(bench::Now() - start);
    }
    bench::Report(arguments[0] + " as " + arguments[1], bytes, firstSeconds, std::move(seconds));
    return 0;
}

// Constructing this static object adds the command to the shared list before main runs; nothing
// else has to call WriteCommand by name.
bench::BenchCommand const WriteBench("write", "FILE xml|binary|json [COUNT]", WriteCommand);

}
