/*
 * Accepts the product packaging command line but packages nothing: even valid arguments end in
 * status 1 and a "not supported" error through RunNotSupported.
 */
#include <builtin/productPackagingUtility/Driver.h>
#include <builtin/productPackagingUtility/Options.h>

#include "../NotSupported.h"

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
    return RunNotSupported<Options>(processContext, "product packaging");
}

}
}
