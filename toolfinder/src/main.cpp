/*
 * Builds the default filesystem, context, launcher and user on the stack and lends them to Run,
 * whose result becomes the exit status.
 */
#include "ToolFinder.h"

#include <libutil/DefaultFilesystem.h>
#include <process/DefaultContext.h>
#include <process/DefaultLauncher.h>
#include <process/DefaultUser.h>

#include <iostream>

int
main(int argc, char **argv)
{
    libutil::DefaultFilesystem filesystem;
    process::DefaultContext context(argc, argv);
    process::DefaultLauncher launcher(false);
    process::DefaultUser user;
    return toolfetch::Run(&filesystem, &user, &context, &launcher, std::cout, std::cerr);
}
