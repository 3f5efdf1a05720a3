/*
 * Asset-catalogue compile benchmark.
 *
 *   bench_assetcompiler generate CATALOG SETS SIZE
 *     writes a catalogue of SETS image sets, each with PNG files at 1x, 2x
 *     and 3x (SIZE, 2 SIZE and 3 SIZE pixels square, RGBA).
 *   bench_assetcompiler compile CATALOG OUTPUT ITERATIONS
 *     compiles it ITERATIONS times through the driver, and separately reads
 *     and decodes every PNG file of it as often; prints one tab-separated
 *     line: pixels, median compile ms, median decode ms, decode share,
 *     megapixels per second of the compile.
 */
#include <acdriver/Driver.h>
#include <graphics/Format/PNG.h>
#include <libutil/DefaultFilesystem.h>
#include <process/MemoryContext.h>

#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Milliseconds on the steady clock. Its starting point is arbitrary, so a reading only means
// something when subtracted from another.
double
Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double
Median(std::vector<double> times)
{
    // The vector is a copy, so sorting leaves the caller's samples in the order they were taken.
    std::sort(times.begin(), times.end());
    // For an even count this takes the upper of the two middle samples: of 4 it returns index 2,
    // the third smallest. The vector must not be empty; main guarantees that by asking for at
    // least one iteration.
    return times[times.size() / 2];
}

bool
WritePNG(std::string const &path, unsigned size, unsigned seed)
{
    std::vector<uint8_t> pixels(size_t(size) * size * 4);
    // The noise depends on the seed alone, so generating again with the same arguments gives the
    // same pixels and results stay comparable between runs. The arithmetic relies on unsigned
    // wraparound.
    uint32_t state = seed * 2654435761u + 1;
    for (size_t i = 0; i < pixels.size(); i += 4) {
        size_t x = (i / 4) % size;
        size_t y = (i / 4) / size;
        state = state * 1664525u + 1013904223u;
        /* A gradient with some noise: compresses like a real icon, not like a flat fill. */
        pixels[i] = static_cast<uint8_t>(x * 255 / size);
        pixels[i + 1] = static_cast<uint8_t>(y * 255 / size);
        // Takes the noise from the top byte, as the low bits of such a generator repeat after
        // short cycles, and masks it to 0..63.
        pixels[i + 2] = static_cast<uint8_t>((state >> 24) & 0x3F);
        // Alpha runs from 128 to 255 along the diagonals and then starts over: x + y = 127 gives
        // 255, 128 gives 128 again. No pixel is fully transparent.
        pixels[i + 3] = static_cast<uint8_t>(128 + ((x + y) & 0x7F));
    }
    png_image image;
    // libpng's simplified API needs the structure cleared, with a null opaque pointer, before the
    // version and the dimensions are set.
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    image.width = size;
    image.height = size;
    image.format = PNG_FORMAT_RGBA;
    // The zeros mean no conversion to 8 bits and tightly packed rows; the null is the colour map,
    // which RGBA does not use.
    return png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;
}

bool
WriteText(std::string const &path, std::string const &text)
{
    FILE *file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose comes first in the condition so that the file is closed even after a short write. Its
    // result counts too, because buffered data may only fail to reach the disk at that point.
    return std::fclose(file) == 0 && ok;
}

int
Generate(std::string const &catalog, unsigned sets, unsigned size)
{
    libutil::DefaultFilesystem filesystem;
    if (!filesystem.createDirectory(catalog, true) || !WriteText(catalog + "/Contents.json", "{\"info\": {\"version\": 1}}")) {
        std::fprintf(stderr, "error: cannot create %s\n", catalog.c_str());
        return 1;
    }
    for (unsigned i = 0; i < sets; ++i) {
        std::string set = catalog + "/Image" + std::to_string(i) + ".imageset";
        std::string json = "{\"images\": [";
        for (unsigned scale = 1; scale <= 3; ++scale) {
            std::string name = "image@" + std::to_string(scale) + "x.png";
            json += std::string(scale > 1 ? ", " : "") + "{\"filename\": \"" + name + "\", \"idiom\": \"universal\", \"scale\": \"" + std::to_string(scale) + "x\"}";
            // The seed differs for every file: set 0 uses 1, 2 and 3, set 1 uses 4, 5 and 6. No
            // two images therefore share their noise by construction.
            if (!filesystem.createDirectory(set, true) || !WritePNG(set + "/" + name, size * scale, i * 3 + scale)) {
                std::fprintf(stderr, "error: cannot write %s\n", set.c_str());
                return 1;
            }
        }
        if (!WriteText(set + "/Contents.json", json + "]}")) {
            return 1;
        }
    }
    return 0;
}

int
Compile(std::string const &catalog, std::string const &output, unsigned iterations)
{
    libutil::DefaultFilesystem filesystem;
    std::vector<std::string> pngs;
    // The walk is recursive and its names are relative to the catalogue, hence the prefix added
    // before storing them.
    filesystem.readDirectory(catalog, true, [&](std::string const &name) {
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
            pngs.push_back(catalog + "/" + name);
        }
    });

    /* The compile prints its result document: send it away while timing. */
    int saved = dup(STDOUT_FILENO);
    int null = open("/dev/null", O_WRONLY);
    std::vector<double> compileTimes;
    int status = 0;
    process::MemoryContext context("actool", "/", {"--compile", output, catalog}, {});
    for (unsigned i = 0; i < iterations; ++i) {
        // Empties stdio's buffer before the descriptor is switched, or text printed earlier would
        // end up in /dev/null.
        std::fflush(stdout);
        dup2(null, STDOUT_FILENO);
        double start = Now();
        // Statuses are combined with OR, so a failure in one iteration is not hidden by a later
        // success. The check waits until standard output has been restored.
        status |= acdriver::Driver::Run(&context, &filesystem);
        compileTimes.push_back(Now() - start);
        // Pushes out what the driver left in the buffer while descriptor 1 still points to
        // /dev/null; after the dup2 below it would mix with the result line. The sample is already
        // taken, so this flush is not timed.
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
    }
    close(null);
    close(saved);
    if (status != 0) {
        std::fprintf(stderr, "error: compile failed\n");
        return 1;
    }

    std::vector<double> decodeTimes;
    uint64_t pixels = 0;
    for (unsigned i = 0; i < iterations; ++i) {
        // Reset for each pass, so the total covers the catalogue once, whatever the iteration
        // count.
        pixels = 0;
        double start = Now();
        for (std::string const &png : pngs) {
            std::vector<uint8_t> contents;
            filesystem.read(&contents, png);
            auto image = graphics::Format::PNG::Read(contents);
            if (!image.first) {
                std::fprintf(stderr, "error: %s: %s\n", png.c_str(), image.second.c_str());
                return 1;
            }
            pixels += uint64_t(image.first->width()) * image.first->height();
        }
        decodeTimes.push_back(Now() - start);
    }

    double compile = Median(compileTimes);
    double decode = Median(decodeTimes);
    // For 10 sets of size 100, pixels is 10 * (10000 + 40000 + 90000) = 1400000. With a 700 ms
    // compile and a 175 ms decode, the share is 25% and the speed 1.4 / 0.7 = 2.0 megapixels per
    // second. The share compares two separate measurements, not a part of the compile timed inside
    // it.
    std::printf("%llu\t%.1f\t%.1f\t%.0f%%\t%.1f\n", static_cast<unsigned long long>(pixels), compile, decode, 100.0 * decode / compile, pixels / 1e6 / (compile / 1e3));
    return 0;
}

}

int
main(int argc, char **argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (arguments.size() == 4 && arguments[0] == "generate") {
        return Generate(arguments[1], static_cast<unsigned>(std::strtoul(arguments[2].c_str(), nullptr, 10)), static_cast<unsigned>(std::strtoul(arguments[3].c_str(), nullptr, 10)));
    }
    if (arguments.size() == 4 && arguments[0] == "compile") {
        // strtoul gives 0 for text that is not a number; raising it to 1 keeps the sample lists
        // from being empty.
        unsigned iterations = std::max(1u, static_cast<unsigned>(std::strtoul(arguments[3].c_str(), nullptr, 10)));
        return Compile(arguments[1], arguments[2], iterations);
    }
    std::fprintf(stderr, "usage: bench_assetcompiler generate CATALOG SETS SIZE | compile CATALOG OUTPUT ITERATIONS\n");
    return 1;
}
