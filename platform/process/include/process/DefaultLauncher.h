#ifndef process_DefaultLauncher_h
#define process_DefaultLauncher_h

#include <process/Launcher.h>

namespace process {

/// Starts programs (posix_spawn, or fork where the child must be set up
/// further); standard streams are inherited. While a program runs, a stop
/// signal to this process goes on to it, and this process then ends by it.
class DefaultLauncher : public Launcher {
public:
    DefaultLauncher();
    /// The flag that the build command (true) and the tool finder (false)
    /// pass; launching currently behaves the same either way.
    explicit DefaultLauncher(bool flag);
    ~DefaultLauncher() override;

public:
    ext::optional<int> launch(libutil::Filesystem *filesystem, Context const *context) override;
    ext::optional<TerminalSize> outputTerminal() const override;
    /// Reads the program's output through a pipe, or a pseudo-terminal,
    /// while it runs; a stop signal goes on to it as with `launch`. The
    /// pseudo-terminal is raw and nobody's controlling terminal: the
    /// program stays in this process's group and session.
    ext::optional<int> launchReading(
        libutil::Filesystem *filesystem,
        Context const *context,
        OutputReader const &output,
        ext::optional<TerminalSize> const &terminal) override;
    std::string startFailure() const override;

private:
    ext::optional<int> run(libutil::Filesystem *filesystem, Context const *context, OutputReader const *output, ext::optional<TerminalSize> const &terminal);

private:
    std::string _startFailure;
};

}

#endif
