/*
 * Looks words up by position and positions up by word, for enumerations numbered from 0 in table
 * order.
 */
#include "WordTable.h"

#include "Diagnostics.h"

#include <cstdio>
#include <cstdlib>

namespace xcassets {

// Only the pointer to the warning is kept, so its text must outlive the table; string literals do.
WordTable::WordTable(std::vector<std::string> words, char const *warning) :
    _words(std::move(words)),
    _warning(warning)
{
}

ext::optional<int32_t> WordTable::parse(std::string const &word) const
{
    // The first equal word wins, so a repeated word would never yield its later position.
    for (size_t i = 0; i < _words.size(); ++i) {
        if (_words[i] == word) {
            return static_cast<int32_t>(i);
        }
    }
    PrintWarning(FormatText(_warning, word));
    return ext::nullopt;
}

std::string const &WordTable::string(int32_t value) const
{
    // With three words, 0 to 2 are valid; -1 and 3 abort.
    if (value < 0 || static_cast<size_t>(value) >= _words.size()) {
        std::fprintf(stderr, "error: word table value %d out of range\n", static_cast<int>(value));
        std::abort();
    }
    return _words[static_cast<size_t>(value)];
}

}
