#ifndef plist_Keys_Seen_h
#define plist_Keys_Seen_h

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plist {

class Dictionary;

namespace Keys {

/// The names of the keys consumed from a dictionary, shared by the key
/// readers of its levels (a class and its base classes). Owned by the caller.
///
/// Readers nearly always consume keys of one dictionary, so a key is kept as
/// a bit at its position in that dictionary: marking and testing cost no
/// allocation and no hashing. Keys consumed from any other dictionary are
/// kept by name. The set refers to the dictionaries it was used with: clear
/// it before using it again once they may have changed or gone.
class Seen {
private:
    Dictionary const *_dictionary;
    /* Bit n of word n / 64: the key at position n of `_dictionary`. */
    uint64_t _first;
    std::vector<uint64_t> _more;
    std::vector<std::string> _names;

public:
    Seen();

public:
    /// Records the key at `position` of `dictionary` as consumed.
    void insert(Dictionary const *dictionary, size_t position);
    /// Whether the key at `position` of `dictionary` was consumed, from this
    /// or any other dictionary.
    bool contains(Dictionary const *dictionary, size_t position) const;

public:
    /// 1 when a key of this name was consumed, else 0.
    size_t count(std::string_view key) const;
    bool empty() const;
    void clear();

private:
    bool marked(size_t position) const;
    bool named(std::string_view key) const;
};

}
}

#endif
