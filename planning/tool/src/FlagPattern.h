#ifndef pbxbuild_Tool_FlagPattern_h
#define pbxbuild_Tool_FlagPattern_h

#include <cstddef>
#include <string>

namespace pbxbuild {
namespace Tool {

/* Whether `word` matches `pattern`, a flag of a translation table in which
 * "*" stands for any text (empty text too) and "?" for any one character. */
bool MatchesFlagPattern(char const *pattern, char const *word);

/* One row of a table that gives the flags of Apple's tools their Linux
 * meaning: the flag as a pattern, the words after it that belong to it,
 * what it means and, for one left out, why it has no Linux meaning. */
template<typename Meaning>
struct FlagRow {
    char const *flag;
    size_t operands;
    Meaning meaning;
    char const *why;
};

/* The first row of `table` whose pattern `word` matches; null for none. */
template<typename Meaning, size_t Size>
FlagRow<Meaning> const *
FindFlag(FlagRow<Meaning> const (&table)[Size], std::string const &word)
{
    for (FlagRow<Meaning> const &row : table) {
        if (MatchesFlagPattern(row.flag, word.c_str())) {
            return &row;
        }
    }
    return nullptr;
}

}
}

#endif
