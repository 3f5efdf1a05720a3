/*
 * Compares a pattern with a whole word, character by character, recursing at each star reached.
 */
#include "FlagPattern.h"

bool pbxbuild::Tool::
MatchesFlagPattern(char const *pattern, char const *word)
{
    for (; *pattern != '\0'; ++pattern, ++word) {
        if (*pattern == '*') {
            // The empty rest is tried too, so "-I*" matches "-I".
            for (char const *rest = word;; ++rest) {
                if (MatchesFlagPattern(pattern + 1, rest)) {
                    return true;
                }
                if (*rest == '\0') {
                    return false;
                }
            }
        }
        if (*word == '\0' || (*pattern != '?' && *pattern != *word)) {
            return false;
        }
    }
    // Leftover text fails: "-O" does not match "-O2".
    return *word == '\0';
}
