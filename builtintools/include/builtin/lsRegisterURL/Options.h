#ifndef builtin_lsRegisterURL_Options_h
#define builtin_lsRegisterURL_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace builtin {
namespace lsRegisterURL {

/// The command line of builtin-lsRegisterURL: one path and no options, so
/// an argument beginning with "-" is a path too.
class Options {
private:
    ext::optional<std::string> _input;

public:
    Options();
    ~Options();

public:
    ext::optional<std::string> const &input() const { return _input; }

public:
    /// Takes the argument at `*it` as the path. Returns false and a message
    /// when a path was already given.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);
};

}
}

#endif
