#ifndef builtin_validationUtility_Options_h
#define builtin_validationUtility_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace builtin {
namespace validationUtility {

/// The command line of builtin-validationUtility; stored, not acted on.
class Options {
private:
    ext::optional<bool> _validateForStore;
    ext::optional<std::string> _input;

public:
    Options();
    ~Options();

public:
    bool validateForStore() const { return _validateForStore.value_or(false); }
    ext::optional<std::string> const &input() const { return _input; }

public:
    /// Takes the argument at `*it` (and an option's value, moving `*it` onto
    /// it). Returns false and a message for an argument it refuses.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);
};

}
}

#endif
