/*
 * Runs the product packaging driver as a program of its own, with the driver's status as exit
 * status.
 */
#include <builtin/productPackagingUtility/Driver.h>
#include <libutil/DefaultFilesystem.h>
#include <process/DefaultContext.h>

int main(int argc, char **argv)
{
    libutil::DefaultFilesystem filesystem;
    process::DefaultContext context(argc, argv);
    builtin::productPackagingUtility::Driver driver;
    return driver.run(&context, &filesystem);
}
