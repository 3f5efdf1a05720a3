#ifndef xcassets_WordTable_h
#define xcassets_WordTable_h

#include <ext/optional.h>

#include <cstdint>
#include <string>
#include <vector>

namespace xcassets {

/// The words of one enumeration, in value order, and the warning (with one
/// "%s" for the word, without the "warning: " prefix) for a word not among them.
class WordTable {
private:
    std::vector<std::string> _words;
    char const *_warning;

public:
    WordTable(std::vector<std::string> words, char const *warning);

public:
    /// The position of `word`, or nothing after the table's warning.
    ext::optional<int32_t> parse(std::string const &word) const;
    /// The word at `value`; any other number is a programming error and
    /// stops the process.
    std::string const &string(int32_t value) const;

public:
    template<typename E>
    ext::optional<E> parseAs(std::string const &word) const
    {
        ext::optional<int32_t> value = parse(word);
        return value ? ext::optional<E>(static_cast<E>(*value)) : ext::nullopt;
    }

    template<typename E>
    std::string const &stringOf(E value) const
    {
        return string(static_cast<int32_t>(value));
    }
};

}

#endif
