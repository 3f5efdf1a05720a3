#ifndef pbxbuild_Tool_FlagPattern_h
#define pbxbuild_Tool_FlagPattern_h

namespace pbxbuild {
namespace Tool {

/* Whether `word` matches `pattern`, a flag of a translation table in which
 * "*" stands for any text (empty text too) and "?" for any one character. */
bool MatchesFlagPattern(char const *pattern, char const *word);

}
}

#endif
