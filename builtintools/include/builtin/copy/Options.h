#ifndef builtin_copy_Options_h
#define builtin_copy_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace builtin {
namespace copy {

/// What "-bitcode-strip" asks for.
enum class BitcodeStripMode {
    None,
    ReplaceWithMarker,
    All,
};

/// The command line of builtin-copy. The last argument, when it is an
/// operand, is the output folder; every other operand is an input.
class Options {
private:
    ext::optional<bool> _verbose;
    ext::optional<bool> _preserveHFSData;
    ext::optional<bool> _ignoreMissingInputs;
    ext::optional<bool> _resolveSrcSymlinks;
    std::vector<std::string> _excludes;
    ext::optional<bool> _stripDebugSymbols;
    ext::optional<std::string> _stripTool;
    ext::optional<BitcodeStripMode> _bitcodeStrip;
    ext::optional<std::string> _bitcodeStripTool;
    std::vector<std::string> _inputs;
    ext::optional<std::string> _output;

public:
    Options();
    ~Options();

public:
    bool verbose() const { return _verbose.value_or(false); }
    bool preserveHFSData() const { return _preserveHFSData.value_or(false); }
    bool ignoreMissingInputs() const { return _ignoreMissingInputs.value_or(false); }
    bool resolveSrcSymlinks() const { return _resolveSrcSymlinks.value_or(false); }
    std::vector<std::string> const &excludes() const { return _excludes; }
    bool stripDebugSymbols() const { return _stripDebugSymbols.value_or(false); }
    ext::optional<std::string> const &stripTool() const { return _stripTool; }
    ext::optional<BitcodeStripMode> const &bitcodeStrip() const { return _bitcodeStrip; }
    ext::optional<std::string> const &bitcodeStripTool() const { return _bitcodeStripTool; }
    std::vector<std::string> const &inputs() const { return _inputs; }
    ext::optional<std::string> const &output() const { return _output; }

public:
    /// Takes the argument at `*it` (and an option's value after it, moving
    /// `*it` onto the value). Returns false and a message for an argument
    /// it refuses.
    std::pair<bool, std::string> parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it);
};

}
}

#endif
