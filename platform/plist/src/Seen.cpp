/*
 * Remembers which dictionary entries have been visited, as bits by position for the current
 * dictionary and as key names for earlier ones. Inserting from another dictionary turns the bits
 * into names first, which reads keys from the old one. The old dictionary must therefore still
 * exist, with its entries in the same positions, until that switch or a clear().
 */
#include <plist/Keys/Seen.h>
#include <plist/Dictionary.h>

#include <algorithm>

namespace plist {
namespace Keys {

Seen::Seen() :
    _dictionary(nullptr),
    _first(0)
{
}

bool Seen::marked(size_t position) const
{
    uint64_t bit = uint64_t(1) << (position % 64);
    if (position < 64) {
        return (_first & bit) != 0;
    }
    // The first 64 positions live in `_first`, so `_more` starts at position 64. Position 130 is
    // bit 2 of word 1: 130 / 64 - 1 = 1.
    size_t word = position / 64 - 1;
    return word < _more.size() && (_more[word] & bit) != 0;
}

bool Seen::named(std::string_view key) const
{
    return std::find(_names.begin(), _names.end(), key) != _names.end();
}

void Seen::insert(Dictionary const *dictionary, size_t position)
{
    if (dictionary == nullptr || position >= dictionary->count()) {
        return;
    }
    if (dictionary != _dictionary) {
        /* Another dictionary: what was marked so far is kept by name. */
        if (_dictionary != nullptr) {
            for (size_t i = 0; i < _dictionary->count(); ++i) {
                if (marked(i) && !named(_dictionary->key(i))) {
                    _names.emplace_back(_dictionary->key(i));
                }
            }
        }
        _dictionary = dictionary;
        _first = 0;
        _more.clear();
    }
    uint64_t bit = uint64_t(1) << (position % 64);
    if (position < 64) {
        _first |= bit;
        return;
    }
    size_t word = position / 64 - 1;
    if (word >= _more.size()) {
        _more.resize(word + 1, 0);
    }
    _more[word] |= bit;
}

bool Seen::contains(Dictionary const *dictionary, size_t position) const
{
    if (dictionary == nullptr || position >= dictionary->count()) {
        return false;
    }
    if (dictionary == _dictionary) {
        // A clear bit is not final: an equal key may have been marked in an earlier dictionary and
        // be held by name.
        return marked(position) || (!_names.empty() && named(dictionary->key(position)));
    }
    return count(dictionary->key(position)) != 0;
}

size_t Seen::count(std::string_view key) const
{
    if (_dictionary != nullptr) {
        size_t position = _dictionary->position(key);
        if (position < _dictionary->count() && marked(position)) {
            return 1;
        }
    }
    return named(key) ? 1 : 0;
}

bool Seen::empty() const
{
    return _first == 0 && _names.empty() && std::all_of(_more.begin(), _more.end(), [](uint64_t word) { return word == 0; });
}

void Seen::clear()
{
    _dictionary = nullptr;
    _first = 0;
    _more.clear();
    _names.clear();
}

}
}
