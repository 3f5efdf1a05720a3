#ifndef plist_ASCIIText_h
#define plist_ASCIIText_h

#include <plist/Object.h>

#include <cstddef>
#include <memory>
#include <string>

namespace plist {
namespace Format {
namespace ASCIIText {

/// The value of the UTF-8 text between `begin` and `end`, or null and an
/// error text naming the line. The top level may be a single value or the
/// strings-file form (`key = value;` entries without braces, `key;` meaning
/// `key = key;`); empty text is an empty dictionary when `strings` is set.
std::pair<std::unique_ptr<Object>, std::string> Parse(char const *begin, char const *end, bool strings);

/* Parse, giving the memory of the text already read back to the system as
 * it goes: the caller owns [begin, end), never reads it again and lets go
 * of it afterwards (the pages read back as zeros). Equal texts too long to
 * live inline share one buffer (a project names each identifier two or
 * three times). */
std::pair<std::unique_ptr<Object>, std::string> ParseGivingBack(char const *begin, char const *end, bool strings);

/// Whether the first thing in the text, past white space and comments, opens
/// a dictionary or an array.
bool StartsWithContainer(char const *begin, char const *end);

/// Appends the text of `object` to `out`: the project-file layout, or with
/// `strings` the strings-file form (the root must be a dictionary). False and
/// an error text for a value the format cannot hold.
bool Write(Object const *object, bool strings, std::string *out, std::string *error);

}
}
}

#endif
