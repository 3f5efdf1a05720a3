/*
 * Loads one project bundle through pbxproj::PBX::Project::Open and reports
 * how long the whole load takes (read, decode, object graph) and how much
 * memory it needs at its peak.
 *
 * usage: bench_projectmodel BUNDLE [ITERATIONS]
 *
 * Prints one tab-separated line: bundle, file bytes, objects, targets,
 * fastest and mean milliseconds per load, the same for decoding the file
 * alone (read and property-list parse, for comparison; freeing what was
 * made is not counted in either), peak resident
 * memory of the process in KiB, the growth of the peak over the memory in
 * use before the first load in KiB, and that growth as a multiple of the
 * file size.
 */

#include <libutil/DefaultFilesystem.h>
#include <pbxproj/PBX/Project.h>
#include <plist/Format/Any.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

long PeakKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; /* KiB on Linux; bytes on macOS */
}

double Milliseconds(std::chrono::steady_clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

struct Timing {
    double fastest = 0;
    double mean = 0;
};

/* `body` gives what it made, so that freeing it falls outside the
 * measured time. */
template<typename F>
Timing Time(int iterations, F const &body)
{
    std::vector<double> samples;
    for (int n = 0; n < iterations; n++) {
        auto start = std::chrono::steady_clock::now();
        auto result = body();
        samples.push_back(Milliseconds(std::chrono::steady_clock::now() - start));
        result.reset();
    }
    Timing timing;
    timing.fastest = *std::min_element(samples.begin(), samples.end());
    for (double sample : samples) {
        timing.mean += sample / samples.size();
    }
    return timing;
}

}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_projectmodel BUNDLE [ITERATIONS]\n");
        return 1;
    }
    std::string bundle = argv[1];
    int iterations = argc > 2 ? std::max(1, std::atoi(argv[2])) : 10;
    libutil::DefaultFilesystem filesystem;

    std::vector<uint8_t> contents;
    if (!filesystem.read(&contents, bundle + "/project.pbxproj")) {
        fprintf(stderr, "error: cannot read %s/project.pbxproj\n", bundle.c_str());
        return 1;
    }
    size_t bytes = contents.size();
    contents.clear();
    contents.shrink_to_fit();

    /* The first load alone sets the peak: later loads free everything in
     * between and reuse the same memory. */
    long before = PeakKiB();
    size_t objects = 0;
    size_t targets = 0;
    {
        auto project = pbxproj::PBX::Project::Open(&filesystem, bundle);
        if (project == nullptr) {
            return 1;
        }
        objects = project->objects().size() + 1;
        targets = project->targets().size();
    }
    long peak = PeakKiB();

    Timing load = Time(iterations, [&] {
        auto project = pbxproj::PBX::Project::Open(&filesystem, bundle);
        if (project == nullptr) {
            exit(1);
        }
        return project;
    });
    Timing decode = Time(iterations, [&] {
        std::vector<uint8_t> bytes;
        filesystem.read(&bytes, bundle + "/project.pbxproj");
        auto format = plist::Format::Format<plist::Format::Any>::Identify(bytes);
        auto result = plist::Format::Format<plist::Format::Any>::Deserialize(bytes, *format);
        if (result.first == nullptr) {
            exit(1);
        }
        return std::move(result.first);
    });

    long growth = peak - before;
    printf("%s\t%zu\t%zu\t%zu\t%.2f\t%.2f\t%.2f\t%.2f\t%ld\t%ld\t%.1f\n", bundle.c_str(), bytes, objects, targets,
           load.fastest, load.mean, decode.fastest, decode.mean, peak, growth, growth * 1024.0 / bytes);
    return 0;
}
