/*
 * Turns the words of the copy command line into settings, one call of the parser per word. Flags
 * are matched by exact text first, then anything that is not an operand is refused, and the
 * remaining words are sorted by position. The last word of the command line becomes the output and
 * earlier operands become inputs, so the output has to come last.
 */
#include <builtin/copy/Options.h>
#include <libutil/Options.h>

#include "../ParseArguments.h"

#include <iterator>

namespace builtin {
namespace copy {

Options::Options() = default;

Options::~Options() = default;

namespace {

// Matching is exact and case-sensitive; an empty result lets the caller tell an unknown word from
// the valid mode "none".
ext::optional<BitcodeStripMode> ParseBitcodeStripMode(std::string const &word)
{
    if (word == "none") {
        return BitcodeStripMode::None;
    } else if (word == "replace-with-marker") {
        return BitcodeStripMode::ReplaceWithMarker;
    } else if (word == "all") {
        return BitcodeStripMode::All;
    }
    return ext::nullopt;
}

}

std::pair<bool, std::string> Options::parseArgument(std::vector<std::string> const &args, std::vector<std::string>::const_iterator *it)
{
    std::string const &arg = **it;
    if (arg == "-V") {
        return libutil::Options::Current<bool>(&_verbose, arg, false);
    } else if (arg == "-preserve-hfs-data") {
        return libutil::Options::Current<bool>(&_preserveHFSData, arg, false);
    } else if (arg == "-ignore-missing-inputs") {
        return libutil::Options::Current<bool>(&_ignoreMissingInputs, arg, false);
    } else if (arg == "-resolve-src-symlinks") {
        return libutil::Options::Current<bool>(&_resolveSrcSymlinks, arg, false);
    } else if (arg == "-exclude") {
        return libutil::Options::AppendNext<std::string>(&_excludes, args, it);
    } else if (arg == "-strip-debug-symbols") {
        return libutil::Options::Current<bool>(&_stripDebugSymbols, arg, false);
    } else if (arg == "-strip-tool") {
        return libutil::Options::Next<std::string>(&_stripTool, args, it, false);
    } else if (arg == "-bitcode-strip") {
        /* Read into a fresh value each time, so a later mode replaces an earlier one. */
        ext::optional<std::string> word;
        std::pair<bool, std::string> result = libutil::Options::Next<std::string>(&word, args, it, false);
        // Leaves before `word` is dereferenced below, since it holds a mode only when the read
        // succeeded.
        if (!result.first) {
            return result;
        }
        ext::optional<BitcodeStripMode> mode = ParseBitcodeStripMode(*word);
        if (!mode) {
            return { false, "unknown bitcode strip mode '" + *word + "'" };
        }
        _bitcodeStrip = mode;
        return result;
    } else if (arg == "-bitcode-strip-tool") {
        return libutil::Options::Next<std::string>(&_bitcodeStripTool, args, it, false);
    } else if (!IsOperand(arg)) {
        // Tested before the position, so an unknown flag in last place is reported instead of
        // becoming the output path.
        return UnknownArgument(arg);
    } else if (std::next(*it) == args.end()) {
        // With "-V a b out", a and b are appended to the inputs and out, having no word after it,
        // is the output.
        return libutil::Options::Current<std::string>(&_output, arg, false);
    } else {
        return libutil::Options::AppendCurrent<std::string>(&_inputs, arg);
    }
}

}
}
