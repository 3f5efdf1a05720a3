#include <process/Launcher.h>

namespace process {

Launcher::~Launcher() = default;

ext::optional<int> Launcher::launchReading(libutil::Filesystem *filesystem, Context const *context, OutputReader const & /* output */)
{
    return launch(filesystem, context);
}

std::string Launcher::startFailure() const
{
    return std::string();
}

}
