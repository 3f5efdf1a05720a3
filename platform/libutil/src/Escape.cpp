/*
 * Makefile quoting targets Ninja's depfile reader, which is what reads the
 * depfiles this system writes. That reader takes "\ " as a blank inside a
 * path, with 2N+1 backslashes before a blank giving N backslashes; it takes
 * "\#" as "#" (only the one backslash right before the "#" is dropped) and
 * "$$" as "$"; any other backslash stays as it is. A path that ends in an odd
 * run of backslashes cannot be written so that the blank after it still
 * separates it from the next path; it gets one more backslash, so at least
 * the paths stay apart. Characters that the reader treats as separators
 * (such as "|" or quotes) cannot be quoted at all and pass unchanged.
 */

#include <libutil/Escape.h>

#include <cstring>

namespace libutil {

std::string Escape::Shell(std::string const &value)
{
    if (value.empty()) {
        return "''";
    }

    bool needsQuoting = false;
    for (char c : value) {
        bool alphanumeric = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        bool safe = c == '_' || c == '@' || c == '%' || c == '+' || c == '=' || c == ':' || c == ',' || c == '.' || c == '/' || c == '-';
        if (!alphanumeric && !safe) {
            needsQuoting = true;
            break;
        }
    }
    if (!needsQuoting) {
        return value;
    }

    std::string result = "'";
    for (char c : value) {
        if (c == '\'') {
            result += "'\\''";
        } else {
            result += c;
        }
    }
    result += "'";
    return result;
}

std::string Escape::Makefile(std::string const &value)
{
    std::string result;
    result.reserve(value.size());

    size_t i = 0;
    while (i < value.size()) {
        char c = value[i];
        if (c == '\\') {
            size_t end = value.find_first_not_of('\\', i);
            size_t run = (end == std::string::npos ? value.size() : end) - i;
            if (end != std::string::npos && value[end] == ' ') {
                run *= 2;
            } else if (end == std::string::npos && run % 2 == 1) {
                run += 1;
            }
            result.append(run, '\\');
            i += (end == std::string::npos ? value.size() : end) - i;
            continue;
        }

        switch (c) {
            case ' ': result += "\\ "; break;
            case '#': result += "\\#"; break;
            case '$': result += "$$"; break;
            default: result += c; break;
        }
        ++i;
    }
    return result;
}

}
