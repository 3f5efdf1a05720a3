/*
 * Resolves the lines of one configuration file that each add to one
 * setting, as generated files hold them by the hundred thousand, and
 * reports the time and how far it raised the process's peak resident
 * memory; then a file whose lines each double the setting, which must stop
 * at the length limit as quickly.
 *
 * usage: bench_chain [LINES]   (default 100000)
 *
 * Prints one tab-separated line for each: the case, lines, bytes of the
 * file, bytes of the resolved value ("stopped" when it stopped at the
 * limit),
 * milliseconds to load, milliseconds to check and resolve every value,
 * and the growth of the peak resident memory in KiB.
 */

#include <libutil/MemoryFilesystem.h>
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

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

bool Run(char const *name, std::string const &text, size_t lines)
{
    libutil::MemoryFilesystem filesystem;
    filesystem.addFile("/bench/chain.xcconfig", text);
    pbxsetting::Environment environment;

    long before = PeakKiB();
    auto start = std::chrono::steady_clock::now();
    std::string error;
    ext::optional<pbxsetting::XC::Config> config = pbxsetting::XC::Config::Load(&filesystem, environment, "/bench/chain.xcconfig", &error);
    if (!config) {
        fprintf(stderr, "error: %s\n", error.c_str());
        return false;
    }
    pbxsetting::Level level = std::move(*config).level();
    double load = Since(start);

    environment.insertFront(level, false);
    start = std::chrono::steady_clock::now();
    std::string value = "stopped";
    if (environment.checkLength({ level }, pbxsetting::Condition::Empty(), &error)) {
        auto values = environment.computeValues(pbxsetting::Condition::Empty(), &error);
        if (values) {
            value = std::to_string(values->begin()->second.size());
        }
    }
    double resolve = Since(start);
    printf("%s\t%zu\t%zu\t%s\t%.1f\t%.1f\t%ld\n", name, lines, text.size(), value.c_str(), load, resolve, PeakKiB() - before);
    return true;
}

}

int main(int argc, char **argv)
{
    size_t lines = argc > 1 ? static_cast<size_t>(std::max(1, std::atoi(argv[1]))) : 100000;

    std::string chain;
    for (size_t i = 0; i < lines; ++i) {
        chain += "OTHER_CFLAGS = $(inherited) -DX" + std::to_string(i) + "\n";
    }
    /* Past 24 lines the text would pass 16 MiB. */
    std::string doubling = "A = x\n";
    for (int i = 0; i < 64; ++i) {
        doubling += "A = $(inherited)$(A)\n";
    }
    return Run("chain", chain, lines) && Run("doubling", doubling, 65) ? 0 : 1;
}
