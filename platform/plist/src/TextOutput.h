#ifndef plist_TextOutput_h
#define plist_TextOutput_h

#include <plist/Format/Encoding.h>
#include <plist/Object.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plist {
namespace Format {

/// The growing output of a text writer, kept in the byte vector that the
/// writer finally returns, so that finishing costs no copy.
class TextOutput {
private:
    std::vector<uint8_t> _bytes;

public:
    void reserve(size_t size) { _bytes.reserve(size); }

    void append(char const *text, size_t size)
    {
        size_t at = _bytes.size();
        _bytes.resize(at + size);
        std::memcpy(_bytes.data() + at, text, size);
    }
    void append(char const *text) { append(text, std::strlen(text)); }
    void append(std::string_view text) { append(text.data(), text.size()); }
    void push(char c) { _bytes.push_back(static_cast<uint8_t>(c)); }
    void fill(size_t count, char c) { _bytes.insert(_bytes.end(), count, static_cast<uint8_t>(c)); }

    std::vector<uint8_t> &bytes() { return _bytes; }
    std::string text() const { return std::string(_bytes.begin(), _bytes.end()); }

public:
    /// A guess at the size of the text form of `object`: the length of
    /// every string, key and (as base64) data, plus `perValue` bytes and
    /// `perLevel` bytes for each level of nesting of each value. Only used
    /// to reserve memory once; nothing depends on it being exact.
    static size_t Estimate(Object const *object, size_t perValue, size_t perLevel);
};

/// What the text writers share: the output, the message of a failed write,
/// and the check every value passes before it is written.
class TextWriter {
protected:
    TextOutput _out;
    std::string _error;

public:
    TextOutput &out() { return _out; }
    std::string const &error() const { return _error; }

protected:
    /// Keeps `message` as the error; always false.
    bool fail(std::string message)
    {
        _error = std::move(message);
        return false;
    }

    /// False, with the error set, for a missing value and for one nested
    /// deeper than the writers go.
    bool writable(Object const *object, size_t depth);
};

/// The XML declaration naming `encoding`, with its line end.
std::string XMLDeclaration(Encoding encoding);

/// The written text in `encoding`, taken out of `out`; null and a message
/// when it cannot be encoded. UTF-8 is handed over as it is, since the
/// writers check every piece of text as they write it.
std::pair<std::unique_ptr<std::vector<uint8_t>>, std::string> Encoded(TextOutput *out, Encoding encoding);

}
}

#endif
