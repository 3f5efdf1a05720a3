/*
 * Creates the default filesystem, process context, launcher and user on the stack, and makes the
 * driver's result the exit status.
 */
#include <xcdriver/Driver.h>
#include <libutil/DefaultFilesystem.h>
#include <process/DefaultContext.h>
#include <process/DefaultLauncher.h>
#include <process/DefaultUser.h>

int main()
{
    libutil::DefaultFilesystem filesystem;
    process::DefaultContext processContext;
    process::DefaultLauncher launcher(true);
    process::DefaultUser user;
    return xcdriver::Driver::Run(&user, &processContext, &launcher, &filesystem);
}
