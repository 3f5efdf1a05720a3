/*
 * Answers a request to validate an embedded binary by handing its option type and a feature label
 * to the shared not-supported helper, leaving the filesystem untouched itself.
 */
#include <builtin/embeddedBinaryValidationUtility/Driver.h>
#include <builtin/embeddedBinaryValidationUtility/Options.h>

#include "../NotSupported.h"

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
    return RunNotSupported<Options>(processContext, "embedded binary validation");
}

}
}
