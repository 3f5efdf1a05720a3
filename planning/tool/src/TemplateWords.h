/*
 * Cuts a text into words in one pass from left to right, skipping white space and then taking the
 * run up to the next. An empty or blank text gives no words.
 */
#ifndef pbxbuild_Tool_TemplateWords_h
#define pbxbuild_Tool_TemplateWords_h

#include <cctype>
#include <string>
#include <vector>

namespace pbxbuild {
namespace Tool {

/// The words of a template: split at white space, without quoting.
inline std::vector<std::string>
TemplateWords(std::string const &text)
{
    std::vector<std::string> words;
    size_t n = 0;
    while (n < text.size()) {
        // isspace is undefined for negative values, which a signed char gives for bytes from 0x80
        // up.
        while (n < text.size() && std::isspace(static_cast<unsigned char>(text[n]))) {
            n++;
        }
        size_t start = n;
        while (n < text.size() && !std::isspace(static_cast<unsigned char>(text[n]))) {
            n++;
        }
        // After trailing white space, as in "a b ", the last round finds nothing, and an empty
        // word would be added without this test.
        if (n > start) {
            words.push_back(text.substr(start, n - start));
        }
    }
    return words;
}

}
}

#endif
