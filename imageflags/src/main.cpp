/*
 * Passes the command line to the tool, with standard output for results and errors.
 */
#include <imageflags/Tool.h>

#include <iostream>

int main(int argc, char **argv)
{
    std::vector<std::string> arguments(argv, argv + argc);
    return imageflags::Run(arguments, std::cout);
}
