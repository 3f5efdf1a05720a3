#ifndef libutil_Wildcard_h
#define libutil_Wildcard_h

#include <string>

namespace libutil {

/// Shell-style pattern matching of a whole text: "*" matches any run of
/// characters (also "/"), "?" one character, "[abc]" / "[a-z]" / "[!a]" a
/// class; "\" makes the next character literal. Runs in linear space and
/// without backtracking blow-up.
class Wildcard {
public:
    static bool Match(std::string const &pattern, std::string const &text);
};

}

#endif
