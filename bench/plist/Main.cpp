/*
 * bench_plist COMMAND ARGUMENTS...: runs one registered benchmark command.
 */
#include "Commands.h"

#include <cstdio>

// Runs the command whose name equals the first argument, giving it the arguments after the name
// and returning its result as the exit status. Without a match it lists the commands on stderr and
// returns 1.
int main(int argc, char **argv)
{
    std::vector<std::string> arguments(argv + 1, argv + argc);
    if (!arguments.empty()) {
        for (bench::Command const &command : bench::Commands()) {
            if (command.name == arguments[0]) {
                return command.run(std::vector<std::string>(arguments.begin() + 1, arguments.end()));
            }
        }
    }
    std::fprintf(stderr, "usage:\n");
    for (bench::Command const &command : bench::Commands()) {
        std::fprintf(stderr, "  bench_plist %s %s\n", command.name.c_str(), command.usage.c_str());
    }
    return 1;
}
