#ifndef builtin_embeddedBinaryValidationUtility_Options_h
#define builtin_embeddedBinaryValidationUtility_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace builtin {
namespace embeddedBinaryValidationUtility {

/// The command line of builtin-embeddedBinaryValidationUtility; stored, not acted on.
class Options {
private:
    ext::optional<std::string> _signingCert;
    ext::optional<std::string> _infoPlistPath;
    ext::optional<std::string> _input;

public:
    Options();
    ~Options();

public:
    ext::optional<std::string> const &signingCert() const { return _signingCert; }
    ext::optional<std::string> const &infoPlistPath() const { return _infoPlistPath; }
    ext::optional<std::string> const &input() const { return _input; }

public:
    /// Takes the argument at `*it` (and an option's value, moving `*it` onto
    /// it). Returns false and a message for an argument it refuses.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);
};

}
}

#endif
