/*
 * Keeps the list of subcommands and the helpers they share for file access, timing and output.
 * Commands add themselves to the list during static initialisation. A command then takes clock
 * readings in seconds and hands the differences to the report, which converts them to
 * milliseconds.
 */
#include "Commands.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace bench {

std::vector<Command> &Commands()
{
    // Built on the first call, so a registering object in another source file finds a live list
    // whatever order the files are initialised in.
    static std::vector<Command> commands;
    return commands;
}

bool ReadFile(std::string const &path, std::vector<uint8_t> *contents)
{
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        std::fprintf(stderr, "error: unable to read %s\n", path.c_str());
        return false;
    }
    contents->assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    return true;
}

bool WriteFile(std::string const &path, std::vector<uint8_t> const &contents)
{
    std::ofstream stream(path, std::ios::binary | std::ios::trunc);
    stream.write(reinterpret_cast<char const *>(contents.data()), static_cast<std::streamsize>(contents.size()));
    if (!stream) {
        std::fprintf(stderr, "error: unable to write %s\n", path.c_str());
        return false;
    }
    return true;
}

double Now()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Report(std::string const &label, size_t bytes, double first, std::vector<double> seconds)
{
    if (seconds.empty()) {
        return;
    }
    std::sort(seconds.begin(), seconds.end());
    double median = seconds[seconds.size() / 2];
    double best = seconds.front();
    double megabytes = static_cast<double>(bytes) / 1e6;
    // 2000000 bytes at a median of 0.01 s print as 10.000 ms and 200.0 MB/s.
    std::printf("%s\t%zu\t%zu\t%.3f\t%.3f\t%.3f\t%.1f\n", label.c_str(), bytes, seconds.size(), first * 1e3, median * 1e3, best * 1e3, megabytes / median);
}

}
