/*
 * Runs the converter with the default filesystem, file replacer and process context, and its
 * status becomes the exit status.
 */
#include "Converter.h"

#include <libutil/DefaultFilesystem.h>
#include <libutil/FileReplacer.h>
#include <process/DefaultContext.h>

#include <iostream>

int
main(int argc, char **argv)
{
    libutil::DefaultFilesystem filesystem;
    libutil::DefaultFileReplacer replacer(&filesystem);
    process::DefaultContext context(argc, argv);
    return prereqconv::Run(&filesystem, &replacer, &context, std::cout, std::cerr);
}
