#include <builtin/productPackagingUtility/Driver.h>
#include <builtin/productPackagingUtility/Options.h>
#include <process/Context.h>

#include "../ParseArguments.h"

#include <cstdio>

namespace builtin {
namespace productPackagingUtility {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-productPackagingUtility";
}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    std::pair<bool, std::string> result = ParseArguments(&options, processContext->commandLineArguments());
    if (!result.first) {
        fprintf(stderr, "error: %s\n", result.second.c_str());
        return 1;
    }

    fprintf(stderr, "error: product packaging not supported\n");
    return 1;
}

}
}
