#ifndef builtin_productPackagingUtility_Options_h
#define builtin_productPackagingUtility_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace builtin {
namespace productPackagingUtility {

/// The command line of builtin-productPackagingUtility; stored, not acted on.
class Options {
private:
    ext::optional<std::string> _output;
    ext::optional<bool> _removeFile;
    ext::optional<bool> _entitlements;
    ext::optional<bool> _resourceRules;
    ext::optional<std::string> _input;

public:
    Options();
    ~Options();

public:
    ext::optional<std::string> const &output() const { return _output; }
    bool removeFile() const { return _removeFile.value_or(false); }
    bool entitlements() const { return _entitlements.value_or(false); }
    bool resourceRules() const { return _resourceRules.value_or(false); }
    ext::optional<std::string> const &input() const { return _input; }

public:
    /// Takes the argument at `*it` (and an option's value, moving `*it` onto
    /// it). Returns false and a message for an argument it refuses.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);
};

}
}

#endif
