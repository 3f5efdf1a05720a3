#ifndef builtin_NotSupported_h
#define builtin_NotSupported_h

/* The run of a tool whose job this system does not do: its command line is
 * still checked, so a bad one is reported as such, and then the tool says
 * that the job is not supported. */

#include "ParseArguments.h"

#include <cstdio>

namespace builtin {

/// Parses the command line into an `Options`, then writes
/// "error: <job> not supported". Returns 1 in both cases.
template<typename Options>
int RunNotSupported(process::Context const *processContext, char const *job)
{
    Options options;
    if (!ParseCommandLine(&options, processContext)) {
        return 1;
    }
    fprintf(stderr, "error: %s not supported\n", job);
    return 1;
}

}

#endif
