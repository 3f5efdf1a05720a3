/*
 * "read": identifies and reads a file N times through Format<Any>.
 * "convert": reads a file and writes it in another format, for the inputs of
 * the XML and binary rows.
 */
#include "Commands.h"

#include <plist/Format/Any.h>

#include <cstdio>
#include <cstdlib>

namespace {

// Holds two commands that share the same path: load the whole file, let Identify choose the
// format, then Deserialize with it into a tree. Read times that path repeatedly and passes the
// figures to bench::Report, while Convert follows it once and serializes the tree into the format
// named by its third argument. Both return 1 on failure, with a null first member of the result
// pair marking a failed step.
int Read(std::vector<std::string> const &arguments)
{
    if (arguments.size() < 1 || arguments.size() > 2) {
        std::fprintf(stderr, "error: read needs a file and an optional count\n");
        return 1;
    }
    size_t iterations = arguments.size() > 1 ? static_cast<size_t>(std::strtoul(arguments[1].c_str(), nullptr, 10)) : 20;
    // strtoul gives 0 for "0" and for text such as "abc", so both end up as one iteration.
    if (iterations == 0) {
        iterations = 1;
    }
    std::vector<uint8_t> contents;
    if (!bench::ReadFile(arguments[0], &contents)) {
        return 1;
    }

    /* The first read checks the input; it is the only one on a fresh heap,
     * like the single read of a build. */
    double start = bench::Now();
    auto format = plist::Format::Format<plist::Format::Any>::Identify(contents);
    if (format == nullptr) {
        std::fprintf(stderr, "error: %s: not a property list\n", arguments[0].c_str());
        return 1;
    }
    auto first = plist::Format::Format<plist::Format::Any>::Deserialize(contents, *format);
    if (first.first == nullptr) {
        std::fprintf(stderr, "error: %s: %s\n", arguments[0].c_str(), first.second.c_str());
        return 1;
    }
    // Taken before the tree is freed, so this figure leaves out the cost of freeing, which the
    // repeats below include.
    double firstSeconds = bench::Now() - start;
    first.first.reset();

    /* Each iteration identifies, reads and frees the tree. */
    std::vector<double> seconds;
    for (size_t i = 0; i < iterations; ++i) {
        start = bench::Now();
        auto identified = plist::Format::Format<plist::Format::Any>::Identify(contents);
        auto result = plist::Format::Format<plist::Format::Any>::Deserialize(contents, *identified);
        if (result.first == nullptr) {
            return 1;
        }
        result.first.reset();
        seconds.push_back(bench::Now() - start);
    }
    bench::Report(arguments[0], contents.size(), firstSeconds, std::move(seconds));
    return 0;
}

int Convert(std::vector<std::string> const &arguments)
{
    if (arguments.size() != 3) {
        std::fprintf(stderr, "error: convert needs an input, an output and a format (ascii, xml, binary, json)\n");
        return 1;
    }
    using namespace plist::Format;
    // Chosen before any file is touched, so an unknown format name fails without reading the
    // input.
    ext::optional<Any> output;
    if (arguments[2] == "ascii") {
        output = Any::Create(ASCII::Create(false, Encoding::UTF8));
    } else if (arguments[2] == "xml") {
        output = Any::Create(XML::Create(Encoding::UTF8));
    } else if (arguments[2] == "binary") {
        output = Any::Create(Binary::Create());
    } else if (arguments[2] == "json") {
        output = Any::Create(JSON::Create());
    } else {
        std::fprintf(stderr, "error: unknown format %s\n", arguments[2].c_str());
        return 1;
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
    // The tree is only lent here: read keeps ownership and must stay alive until Serialize
    // returns.
    auto written = Format<Any>::Serialize(read.first.get(), *output);
    if (written.first == nullptr) {
        std::fprintf(stderr, "error: %s: %s\n", arguments[1].c_str(), written.second.c_str());
        return 1;
    }
    // The output is written only after serialization has succeeded, so a failure in any earlier
    // step leaves an existing output file as it was.
    return bench::WriteFile(arguments[1], *written.first) ? 0 : 1;
}

// The name given here is what main compares with the first argument, and the usage text is what it
// prints after that name.
bench::BenchCommand const ReadCommand("read", "FILE [COUNT]", Read);
bench::BenchCommand const ConvertCommand("convert", "INPUT OUTPUT ascii|xml|binary|json", Convert);

}
