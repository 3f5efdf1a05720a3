/*
 * Registers one path with Launch Services. The command line is parsed into Options, the input
 * becomes a file URL, and RegisterURL receives that URL. Each step returns 1 on failure, so the
 * ones after it can count on its result.
 */
#include <builtin/lsRegisterURL/Driver.h>
#include <builtin/lsRegisterURL/Options.h>
#include <launchservices/LaunchServices.h>
#include <process/Context.h>

#include "../ParseArguments.h"

#include <cstdio>

namespace builtin {
namespace lsRegisterURL {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-lsRegisterURL";
}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    if (!ParseCommandLine(&options, processContext)) {
        return 1;
    }
    if (!options.input()) {
        fprintf(stderr, "error: no input specified\n");
        return 1;
    }

    std::unique_ptr<launchservices::FileURL> url = launchservices::FileURL::Create(*options.input(), false);
    if (url == nullptr) {
        fprintf(stderr, "error: failed to create URL\n");
        return 1;
    }
    int32_t status = launchservices::RegisterURL(*url, true);
    if (status != 0) {
        // int32_t need not be a long, so the cast makes the argument match %ld.
        fprintf(stderr, "error: LSRegisterURL failed %ld\n", static_cast<long>(status));
        return 1;
    }
    return 0;
}

}
}
