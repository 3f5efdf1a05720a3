#include <process/Launcher.h>

namespace process {

Launcher::~Launcher() = default;

}
