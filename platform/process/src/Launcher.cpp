#include <process/Launcher.h>

namespace process {

Launcher::~Launcher() = default;

std::string Launcher::startFailure() const
{
    return std::string();
}

}
