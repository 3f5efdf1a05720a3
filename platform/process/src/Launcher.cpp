/*
 * Gives launchers plain fallbacks: no terminal is reported, launchReading runs the program through
 * launch without ever calling the reader, and the start failure is empty.
 */
#include <process/Launcher.h>

namespace process {

Launcher::~Launcher() = default;

ext::optional<Launcher::TerminalSize> Launcher::outputTerminal() const
{
    return ext::nullopt;
}

ext::optional<int> Launcher::launchReading(
    libutil::Filesystem *filesystem,
    Context const *context,
    OutputReader const & /* output */,
    ext::optional<TerminalSize> const & /* terminal */)
{
    return launch(filesystem, context);
}

std::string Launcher::startFailure() const
{
    return std::string();
}

}
