#ifndef builtin_copyTiff_Options_h
#define builtin_copyTiff_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace builtin {
namespace copyTiff {

/// The command line of builtin-copyTiff; stored, not acted on. After "--" every argument is an input.
class Options {
private:
    bool _separator;
    ext::optional<std::string> _outputDirectory;
    ext::optional<bool> _validate;
    ext::optional<std::string> _compression;
    std::vector<std::string> _inputs;

public:
    Options();
    ~Options();

public:
    ext::optional<std::string> const &outputDirectory() const { return _outputDirectory; }
    bool validate() const { return _validate.value_or(false); }
    ext::optional<std::string> const &compression() const { return _compression; }
    std::vector<std::string> const &inputs() const { return _inputs; }

public:
    /// Takes the argument at `*it` (and an option's value, moving `*it` onto
    /// it). Returns false and a message for an argument it refuses.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);
};

}
}

#endif
