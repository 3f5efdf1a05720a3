#ifndef plist_StringInterner_h
#define plist_StringInterner_h

#include <plist/CompactString.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace plist {

/* The texts a reader has stored so far, so that a text met again shares
 * the heap buffer of the first instead of taking one of its own. A project
 * file names each object's identifier two or three times and repeats its
 * long keys and types ("lastKnownFileType", "sourcecode.c.objc") once per
 * object; sharing them saves most of the tree's text. Short texts live
 * inline in a compact string and are not kept. */
class StringInterner {
private:
    /* Open addressing with linear probing; an empty string is a free slot,
     * and `_tags` holds the upper half of each slot's hash so that most
     * probes need not look at the text. */
    std::vector<CompactString> _slots;
    std::vector<uint32_t> _tags;
    size_t _count;

public:
    StringInterner() : _count(0) {}

    /// `text` as a compact string, sharing the buffer of an equal text met
    /// before.
    CompactString get(std::string_view text);

private:
    void grow();
};

}

#endif
