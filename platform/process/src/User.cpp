/*
 * Defines the destructor of User out of line, as the default.
 */
#include <process/User.h>

namespace process {

User::~User() = default;

}
