#include <builtin/validationUtility/Driver.h>
#include <builtin/validationUtility/Options.h>
#include <process/Context.h>

#include "../ParseArguments.h"

#include <cstdio>

namespace builtin {
namespace validationUtility {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-validationUtility";
}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    std::pair<bool, std::string> result = ParseArguments(&options, processContext->commandLineArguments());
    if (!result.first) {
        fprintf(stderr, "error: %s\n", result.second.c_str());
        return 1;
    }

    fprintf(stderr, "error: validation not supported\n");
    return 1;
}

}
}
