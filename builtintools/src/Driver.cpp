/*
 * Keeps the base class's constructor and virtual destructor out of line.
 */
#include <builtin/Driver.h>

namespace builtin {

Driver::Driver() = default;

Driver::~Driver() = default;

}
