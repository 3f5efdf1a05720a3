#ifndef process_DefaultLauncher_h
#define process_DefaultLauncher_h

#include <process/Launcher.h>

namespace process {

/// Starts programs with posix_spawn; standard streams are inherited.
class DefaultLauncher : public Launcher {
public:
    DefaultLauncher();
    ~DefaultLauncher() override;

public:
    ext::optional<int> launch(libutil::Filesystem *filesystem, Context const *context) override;
};

}

#endif
