#include <builtin/embeddedBinaryValidationUtility/Driver.h>
#include <builtin/embeddedBinaryValidationUtility/Options.h>
#include <process/Context.h>

#include "../ParseArguments.h"

#include <cstdio>

namespace builtin {
namespace embeddedBinaryValidationUtility {

Driver::Driver() = default;

Driver::~Driver() = default;

std::string Driver::name()
{
    return "builtin-embeddedBinaryValidationUtility";
}

int Driver::run(process::Context const *processContext, libutil::Filesystem *filesystem)
{
    Options options;
    std::pair<bool, std::string> result = ParseArguments(&options, processContext->commandLineArguments());
    if (!result.first) {
        fprintf(stderr, "error: %s\n", result.second.c_str());
        return 1;
    }

    fprintf(stderr, "error: embedded binary validation not supported\n");
    return 1;
}

}
}
