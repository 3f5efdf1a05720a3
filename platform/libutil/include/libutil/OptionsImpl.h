/*
 * Turns argument strings into typed values for the option helpers, with a per-type converter doing
 * the text work and the helpers handling duplicates, iterator movement and storage. ParseArguments
 * drives a caller's parser, whose parseArgument can call the other helpers with the iterator it
 * was handed. Each helper converts into a local first, so a refused argument leaves the caller's
 * optional or vector as it was. Failures travel back as the pair's message rather than as
 * exceptions.
 */
#ifndef libutil_OptionsImpl_h
#define libutil_OptionsImpl_h

/* Template definitions for <libutil/Options.h>; include that header instead. */

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace libutil {
namespace OptionsDetail {

/// How one option value is made from its argument text. `option` names the
/// option for messages.
template<typename T>
struct Value;

// The primary template has no definition, so an option field of a type without a specialization
// fails to compile. Text is taken verbatim, even when empty or starting with a dash.
template<>
struct Value<std::string> {
    static bool FromCurrent(std::string const &arg, std::string *result, std::string * /* message */)
    {
        *result = arg;
        return true;
    }
    static bool FromNext(std::string const & /* option */, std::string const &arg, std::string *result, std::string * /* message */)
    {
        *result = arg;
        return true;
    }
};

template<>
struct Value<bool> {
    /// A flag: present means true.
    static bool FromCurrent(std::string const & /* arg */, bool *result, std::string * /* message */)
    {
        *result = true;
        return true;
    }
    static bool FromNext(std::string const &option, std::string const &arg, bool *result, std::string *message)
    {
        // Only these exact spellings count, so "Yes" or an empty string is refused instead of
        // being read as false.
        if (arg == "YES" || arg == "yes" || arg == "true" || arg == "TRUE" || arg == "1") {
            *result = true;
            return true;
        }
        if (arg == "NO" || arg == "no" || arg == "false" || arg == "FALSE" || arg == "0") {
            *result = false;
            return true;
        }
        *message = "invalid boolean argument for " + option;
        return false;
    }
};

template<>
struct Value<int> {
    static bool Parse(std::string const &text, int *result)
    {
        // strtol skips leading whitespace and reads empty text as 0 with the end pointer matching,
        // so both cases must be refused beforehand.
        if (text.empty() || text.find_first_of(" \t\n\r\f\v") != std::string::npos) {
            return false;
        }
        char *end = nullptr;
        // strtol leaves errno alone on success, so a stale value would make a good number look out
        // of range.
        errno = 0;
        long value = std::strtol(text.c_str(), &end, 10);
        // The end check refuses trailing text: "12x" stops after two characters of three. The INT
        // bounds matter where long is wider than int: 2147483648 fits such a long but is refused.
        if (errno != 0 || end != text.c_str() + text.size() || value < INT_MIN || value > INT_MAX) {
            return false;
        }
        *result = static_cast<int>(value);
        return true;
    }
    static bool FromCurrent(std::string const &arg, int *result, std::string *message)
    {
        if (!Parse(arg, result)) {
            *message = "invalid integer argument " + arg;
            return false;
        }
        return true;
    }
    static bool FromNext(std::string const &option, std::string const &arg, int *result, std::string *message)
    {
        if (!Parse(arg, result)) {
            *message = "invalid integer argument for " + option;
            return false;
        }
        return true;
    }
};

}

template<typename T>
std::pair<bool, std::string> Options::Current(ext::optional<T> *result, std::string const &arg, bool allowDuplicate)
{
    // With allowDuplicate the last value wins.
    if (*result && !allowDuplicate) {
        return {false, "duplicate argument " + arg};
    }
    T value{};
    std::string message;
    if (!OptionsDetail::Value<T>::FromCurrent(arg, &value, &message)) {
        return {false, message};
    }
    *result = std::move(value);
    return {true, std::string()};
}

template<typename T>
std::pair<bool, std::string> Options::Next(ext::optional<T> *result, std::vector<std::string> const &args, Iterator *it, bool allowDuplicate)
{
    // This refers to the element in args, not to the iterator, so it still names the option after
    // the advance below.
    std::string const &option = **it;
    if (*result && !allowDuplicate) {
        return {false, "duplicate argument " + option};
    }
    if (std::next(*it) == args.end()) {
        return {false, "missing argument for " + option};
    }
    // From here on, a failed conversion leaves the iterator on the value; the earlier failures
    // leave it on the option.
    ++*it;
    T value{};
    std::string message;
    if (!OptionsDetail::Value<T>::FromNext(option, **it, &value, &message)) {
        return {false, message};
    }
    *result = std::move(value);
    return {true, std::string()};
}

template<typename T>
std::pair<bool, std::string> Options::AppendCurrent(std::vector<T> *result, std::string const &arg)
{
    T value{};
    std::string message;
    if (!OptionsDetail::Value<T>::FromCurrent(arg, &value, &message)) {
        return {false, message};
    }
    result->push_back(std::move(value));
    return {true, std::string()};
}

template<typename T>
std::pair<bool, std::string> Options::AppendNext(std::vector<T> *result, std::vector<std::string> const &args, Iterator *it)
{
    std::string const &option = **it;
    if (std::next(*it) == args.end()) {
        return {false, "missing argument for " + option};
    }
    ++*it;
    T value{};
    std::string message;
    if (!OptionsDetail::Value<T>::FromNext(option, **it, &value, &message)) {
        return {false, message};
    }
    result->push_back(std::move(value));
    return {true, std::string()};
}

template<typename Parser>
std::pair<bool, std::string> Options::ParseArguments(Parser *options, std::vector<std::string> const &args)
{
    // The loop's own increment steps past the last argument taken, so the parser must leave the
    // iterator on that argument, never at the end. For {"-o", "out", "x"}, Next moves it from 0 to
    // 1 and the loop continues at 2.
    for (Iterator it = args.cbegin(); it != args.cend(); ++it) {
        std::pair<bool, std::string> result = options->parseArgument(args, &it);
        if (!result.first) {
            return result;
        }
    }
    return std::make_pair(true, std::string());
}

}

#endif
