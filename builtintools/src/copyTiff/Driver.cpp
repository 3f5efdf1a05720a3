#include <builtin/copyTiff/Driver.h>
#include <builtin/copyTiff/Options.h>
#include <process/Context.h>

#include "../ParseArguments.h"

#include <cstdio>

namespace builtin {
namespace copyTiff {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-copyTiff";
}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    std::pair<bool, std::string> result = ParseArguments(&options, processContext->commandLineArguments());
    if (!result.first) {
        fprintf(stderr, "error: %s\n", result.second.c_str());
        return 1;
    }

    fprintf(stderr, "error: copy tiff not supported\n");
    return 1;
}

}
}
