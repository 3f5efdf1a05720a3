/*
 * Parses the validation command line, then reports through RunNotSupported that validation is not
 * supported, with status 1 even for an empty command line.
 */
#include <builtin/validationUtility/Driver.h>
#include <builtin/validationUtility/Options.h>

#include "../NotSupported.h"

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
    return RunNotSupported<Options>(processContext, "validation");
}

}
}
