/*
 * Loads one large configuration file the way the driver loads an -xcconfig
 * file (XC::Config::Load, then its level) and reports the time and how far
 * the load raised the process's peak resident memory.
 *
 * usage: bench_xcconfig FILE [MEGABYTES [SHAPE]]
 *
 * Writes FILE first when it is not there: MEGABYTES (default 10) of setting
 * lines. SHAPE "mixed" (the default) writes the shapes real files hold
 * (plain, with references, with conditions, commented); "short" writes only
 * the shortest plain lines ("S1 = YES;"), where what each setting costs
 * beside its text counts most. Prints one tab-separated line: file, bytes,
 * settings, milliseconds to load, peak resident memory in KiB, the growth of
 * the peak over the memory in use before the load in KiB, and that growth
 * as a multiple of the file size.
 */

#include <libutil/DefaultFilesystem.h>
#include <pbxsetting/Environment.h>
#include <pbxsetting/XC/Config.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

long PeakKiB()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; /* KiB on Linux */
}

bool Write(std::string const &path, size_t bytes, bool shortLines)
{
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) {
        return false;
    }
    size_t written = 0;
    char line[256];
    for (unsigned n = 0; written < bytes; n++) {
        int length = 0;
        switch (shortLines ? 4 : n % 6) {
            case 0:
                length = snprintf(line, sizeof(line), "OTHER_CFLAGS_%u = $(inherited) -DFEATURE_%u=1 -Wall\n", n, n);
                break;
            case 1:
                length = snprintf(line, sizeof(line), "PRODUCT_NAME_%u = lib$(TARGET_NAME)_%u\n", n, n);
                break;
            case 2:
                length = snprintf(line, sizeof(line), "GCC_PREPROCESSOR_DEFINITIONS_%u[arch=*] = DEBUG=1\n", n);
                break;
            case 3:
                length = snprintf(line, sizeof(line), "// setting group %u\n", n);
                break;
            case 4:
                length = snprintf(line, sizeof(line), "S%u = YES;\n", n);
                break;
            default:
                length = snprintf(line, sizeof(line), "HEADER_SEARCH_PATHS_%u = \"$(SRCROOT)/include\" /usr/local/include // n\n", n);
                break;
        }
        fwrite(line, 1, static_cast<size_t>(length), file);
        written += static_cast<size_t>(length);
    }
    return fclose(file) == 0;
}

}

int main(int argc, char **argv)
{
    if (argc < 2) {
        fprintf(stderr, "usage: bench_xcconfig FILE [MEGABYTES [SHAPE]]\n");
        return 1;
    }
    std::string path = argv[1];
    size_t megabytes = argc > 2 ? static_cast<size_t>(std::max(1, std::atoi(argv[2]))) : 10;
    std::string shape = argc > 3 ? argv[3] : "mixed";
    if (shape != "mixed" && shape != "short") {
        fprintf(stderr, "error: unknown shape '%s': expected 'mixed' or 'short'\n", shape.c_str());
        return 1;
    }

    libutil::DefaultFilesystem filesystem;
    if (!filesystem.exists(path) && !Write(path, megabytes << 20, shape == "short")) {
        fprintf(stderr, "error: cannot write %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> contents;
    if (!filesystem.read(&contents, path)) {
        fprintf(stderr, "error: cannot read %s\n", path.c_str());
        return 1;
    }
    size_t bytes = contents.size();
    std::vector<uint8_t>().swap(contents);

    pbxsetting::Environment environment;
    long before = PeakKiB();
    auto start = std::chrono::steady_clock::now();
    size_t settings = 0;
    {
        std::string error;
        ext::optional<pbxsetting::XC::Config> config = pbxsetting::XC::Config::Load(&filesystem, environment, path, &error);
        if (!config) {
            fprintf(stderr, "error: %s\n", error.c_str());
            return 1;
        }
        settings = std::move(*config).level().settings().size();
    }
    double milliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    long peak = PeakKiB();
    long growth = peak - before;
    printf("%s\t%zu\t%zu\t%.1f\t%ld\t%ld\t%.1f\n", path.c_str(), bytes, settings, milliseconds, peak, growth, growth * 1024.0 / bytes);
    return 0;
}
