/*
 * Answers a request to copy TIFF files by handing its option type and a feature label to the
 * shared not-supported helper.
 */
#include <builtin/copyTiff/Driver.h>
#include <builtin/copyTiff/Options.h>

#include "../NotSupported.h"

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
    return RunNotSupported<Options>(processContext, "copy tiff");
}

}
}
