#ifndef bench_plist_Commands_h
#define bench_plist_Commands_h

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

/// One subcommand of bench_plist. A source file registers its commands with
/// a static `BenchCommand` object.
struct Command {
    std::string name;
    std::string usage;
    int (*run)(std::vector<std::string> const &arguments);
};

std::vector<Command> &Commands();

class BenchCommand {
public:
    BenchCommand(std::string name, std::string usage, int (*run)(std::vector<std::string> const &arguments))
    {
        Commands().push_back(Command{ std::move(name), std::move(usage), run });
    }
};

/// The whole file, or false with a message on standard error.
bool ReadFile(std::string const &path, std::vector<uint8_t> *contents);
bool WriteFile(std::string const &path, std::vector<uint8_t> const &contents);
/// Seconds on a monotonic clock.
double Now();
/// Prints one result line from the seconds of a first run and of each
/// further iteration: "<label>\t<bytes>\t<iterations>\t<first ms>\t<median ms>\t<best ms>\t<MB/s at the median>".
/// The median and the best resist the noise of a busy machine.
void Report(std::string const &label, size_t bytes, double first, std::vector<double> seconds);

}

#endif
