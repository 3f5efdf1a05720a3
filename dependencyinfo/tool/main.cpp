#include "Converter.h"
#include "FileReplacer.h"

#include <libutil/DefaultFilesystem.h>
#include <process/DefaultContext.h>

#include <iostream>

int
main(int argc, char **argv)
{
    libutil::DefaultFilesystem filesystem;
    prereqconv::DefaultFileReplacer replacer(&filesystem);
    process::DefaultContext context(argc, argv);
    return prereqconv::Run(&filesystem, &replacer, &context, std::cout, std::cerr);
}
