/*
 * Makefile quoting targets Ninja's depfile reader, which is what reads the
 * depfiles this system writes. Ninja 1.11 reads a path there as a run of
 * letters, digits, bytes from 0x80 up, the characters + , / _ . ~ ( ) { }
 * % = @ [ ] ! - and ":" (one that ends a path ends the name of a rule
 * instead), and these spellings:
 *   - "$$" for "$"; a "$" before anything else ends the path;
 *   - a run of backslashes before a blank: 2N+1 of them give N backslashes
 *     and the blank, and 2N give the 2N backslashes, the blank then ending
 *     the path;
 *   - N backslashes (one or more) before "#" or ":" give N-1 of them and
 *     the character;
 *   - N backslashes before any other byte (a "$" too, read as it is) give
 *     them all and the byte, whatever it is: after a backslash even a
 *     quote, "*" or a tab is part of the path, but not a line feed or a
 *     carriage return.
 * Every other byte ends the path: " & ' * ; < > ? ^ ` | and the control
 * bytes (tab, 0x01 to 0x1f, 0x7f) where no backslash stands before them,
 * and a line feed or carriage return anywhere. A path ending in an odd run
 * of backslashes would take the blank after it; one ending in ":" would
 * name a rule. Each of these was tried with the real Ninja on every path
 * of up to four characters made of "a", backslash, blank, "#", "$", ":",
 * quote and "%", and on every byte in several places.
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
            char next = end == std::string::npos ? '\0' : value[end];
            if (next == ' ') {
                result.append(2 * run, '\\');
                result += "\\ ";
                i = end + 1;
            } else if (next == '#' || next == ':') {
                result.append(run + 1, '\\');
                result += next;
                i = end + 1;
            } else if (next == '$') {
                /* Read as it is after a backslash. */
                result.append(run, '\\');
                result += '$';
                i = end + 1;
            } else {
                /* An odd run at the end gets one more, so at least the
                 * blank after it still ends the path. */
                result.append(end == std::string::npos && run % 2 == 1 ? run + 1 : run, '\\');
                i += run;
            }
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

size_t Escape::MakefileUnreadable(std::string const &value)
{
    auto pathCharacter = [](char c) {
        unsigned char byte = static_cast<unsigned char>(c);
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || byte >= 0x80 ||
            (c != '\0' && std::strchr("+,/_.~(){}%=@[]!-", c) != nullptr);
    };

    size_t i = 0;
    while (i < value.size()) {
        char c = value[i];
        if (c == '\\') {
            size_t end = value.find_first_not_of('\\', i);
            if (end == std::string::npos) {
                return (value.size() - i) % 2 == 1 ? value.size() - 1 : std::string::npos;
            }
            char next = value[end];
            if (next == '\n' || next == '\r' || (next == ':' && end + 1 == value.size())) {
                return end;
            }
            /* The byte after the run is part of the path, whatever it is. */
            i = end + 1;
        } else if (pathCharacter(c) || c == ' ' || c == '#' || c == '$' || (c == ':' && i + 1 < value.size())) {
            ++i;
        } else {
            return i;
        }
    }
    return std::string::npos;
}

std::string Escape::Printable(std::string const &value)
{
    static char const digits[] = "0123456789abcdef";
    std::string result;
    for (char c : value) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (c == '\t') {
            result += "\\t";
        } else if (c == '\n') {
            result += "\\n";
        } else if (c == '\r') {
            result += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            result += std::string("\\x") + digits[byte >> 4] + digits[byte & 0xf];
        } else {
            result += c;
        }
    }
    return result;
}

}
