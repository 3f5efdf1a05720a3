#ifndef xcdriver_Usage_h
#define xcdriver_Usage_h

#include <string>

namespace process { class Context; }

namespace xcdriver {

/// The build command's synopsis.
class Usage {
public:
    Usage() = delete;

public:
    /// The ten synopsis lines for the program called `name`.
    static std::string Text(std::string const &name);
};

/// Prints the synopsis under the name the program was started with.
class UsageAction {
public:
    UsageAction() = delete;

public:
    static int Run(process::Context const *processContext);
};

/// Prints the synopsis and a description of every option.
class HelpAction {
public:
    HelpAction() = delete;

public:
    static int Run(process::Context const *processContext);
};

/// Prints the licence.
class LicenseAction {
public:
    LicenseAction() = delete;

public:
    static int Run();
};

}

#endif
