/*
 * A program that uses the C++ runtime (a string, a vector, a stream) and
 * does nothing else: built twice, with the shared C++ runtime and with it
 * linked in statically, to show what loading the shared runtime costs a
 * process at start-up.
 */

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    if (arguments.size() > 1) {
        std::cout << arguments[1] << std::endl;
    }
    return 0;
}
