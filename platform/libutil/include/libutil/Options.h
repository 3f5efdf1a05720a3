#ifndef libutil_Options_h
#define libutil_Options_h

#include <ext/optional.h>

#include <string>
#include <utility>
#include <vector>

namespace libutil {

/// Helpers for reading command-line options into optional fields. Each
/// returns (success, message); the message is the text a program prints after
/// "error: ".
class Options {
public:
    using Iterator = std::vector<std::string>::const_iterator;

public:
    /// Stores the current argument `arg` into `result`. Fails when `result`
    /// is already set ("duplicate argument") unless `allowDuplicate`.
    template<typename T>
    static std::pair<bool, std::string> Current(ext::optional<T> *result, std::string const &arg, bool allowDuplicate = false);

    /// Stores the argument after `*it` into `result`, advancing `*it` to it.
    /// Fails when there is no next argument ("missing argument for
    /// <option>") or `result` is already set.
    template<typename T>
    static std::pair<bool, std::string> Next(ext::optional<T> *result, std::vector<std::string> const &args, Iterator *it, bool allowDuplicate = false);

    /// Appends the current argument to `result`.
    template<typename T>
    static std::pair<bool, std::string> AppendCurrent(std::vector<T> *result, std::string const &arg);

    /// Appends the argument after `*it` to `result`, advancing `*it`.
    template<typename T>
    static std::pair<bool, std::string> AppendNext(std::vector<T> *result, std::vector<std::string> const &args, Iterator *it);

    /// Hands each of `args` in turn to `options->parseArgument(args, &it)`,
    /// which may advance `it` over the values it takes. Stops at the first
    /// refusal and returns it; (true, "") when every argument is taken.
    template<typename Parser>
    static std::pair<bool, std::string> ParseArguments(Parser *options, std::vector<std::string> const &args);
};

}

#include <libutil/OptionsImpl.h>

#endif
