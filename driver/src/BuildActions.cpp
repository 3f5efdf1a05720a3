#include <xcdriver/BuildActions.h>

#include <cstdio>

using xcdriver::BuildAction;
using xcdriver::ListAction;
using xcdriver::ShowBuildSettingsAction;

/*
 * Planning and execution are not part of the build command yet: the actions
 * that need them say so and fail as a set-up failure would.
 */
namespace {

int NotAvailable(char const *what)
{
    fprintf(stderr, "error: %s is not available yet: target planning and execution are not built\n", what);
    return -1;
}

}

int BuildAction::
Run(process::User const *, process::Context const *, process::Launcher *, libutil::Filesystem *, Options const &)
{
    return NotAvailable("building");
}

int ListAction::
Run(process::User const *, process::Context const *, libutil::Filesystem const *, Options const &)
{
    return NotAvailable("listing");
}

int ShowBuildSettingsAction::
Run(process::User const *, process::Context const *, libutil::Filesystem const *, Options const &)
{
    return NotAvailable("showing build settings");
}
