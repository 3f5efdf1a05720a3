#ifndef plist_CompactString_h
#define plist_CompactString_h

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace plist {

/// Owned text in 16 bytes, for the keys and strings of value trees. Up to 15
/// bytes live inline; longer text lives in one heap buffer of exactly its
/// size. A shared string (`Shared`) keeps its buffer behind a count of the
/// strings that share it: the text never changes, so a copy of a shared
/// string takes the buffer instead of copying it. Not terminated: read it
/// through `view()`.
class CompactString {
public:
    static constexpr size_t InlineCapacity = 15;

private:
    /* Inline: the bytes from offset 0 and their count in the last byte.
     * Heap: the buffer pointer at offset 0, the size in the 56 bits from
     * offset 8, and a tag in the last byte: OwnTag for a buffer of the text
     * alone, SharedTag for one that starts with the count of its sharers
     * (HeaderSize bytes) before the text. */
    static constexpr uint8_t OwnTag = 0xFF;
    static constexpr uint8_t SharedTag = 0xFE;
    static constexpr size_t HeaderSize = sizeof(uint32_t);
    alignas(8) unsigned char _bytes[16];

public:
    CompactString() noexcept { _bytes[15] = 0; }
    explicit CompactString(std::string_view text) { init(text.data(), text.size()); }
    CompactString(CompactString const &other) { copyFrom(other); }
    CompactString(CompactString &&other) noexcept
    {
        std::memcpy(_bytes, other._bytes, sizeof(_bytes));
        other._bytes[15] = 0;
    }
    ~CompactString() { release(); }

    CompactString &operator=(CompactString const &other)
    {
        if (this != &other) {
            CompactString copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    CompactString &operator=(CompactString &&other) noexcept
    {
        if (this != &other) {
            release();
            std::memcpy(_bytes, other._bytes, sizeof(_bytes));
            other._bytes[15] = 0;
        }
        return *this;
    }

    /// `text` in a buffer that copies share; inline when it fits.
    static CompactString Shared(std::string_view text);

public:
    bool isInline() const { return _bytes[15] < SharedTag; }
    bool isShared() const { return _bytes[15] == SharedTag; }
    size_t size() const { return isInline() ? _bytes[15] : heapSize(); }
    bool empty() const { return size() == 0; }
    char const *data() const { return isInline() ? reinterpret_cast<char const *>(_bytes) : heapData(); }
    std::string_view view() const
    {
        return isInline() ? std::string_view(reinterpret_cast<char const *>(_bytes), _bytes[15]) : std::string_view(heapData(), heapSize());
    }
    std::string str() const { return std::string(view()); }

    /// Replaces the text; `text` may point into this string.
    void assign(std::string_view text);

private:
    char *heapBuffer() const
    {
        char *pointer;
        std::memcpy(&pointer, _bytes, sizeof(pointer));
        return pointer;
    }
    char *heapData() const { return isShared() ? heapBuffer() + HeaderSize : heapBuffer(); }
    size_t heapSize() const
    {
        uint32_t low;
        uint16_t middle;
        std::memcpy(&low, _bytes + 8, sizeof(low));
        std::memcpy(&middle, _bytes + 12, sizeof(middle));
        return static_cast<size_t>(static_cast<uint64_t>(low) | static_cast<uint64_t>(middle) << 32 | static_cast<uint64_t>(_bytes[14]) << 48);
    }
    void init(char const *text, size_t size)
    {
        if (size <= InlineCapacity) {
            if (size != 0) {
                std::memcpy(_bytes, text, size);
            }
            _bytes[15] = static_cast<unsigned char>(size);
        } else {
            initHeap(text, size, false);
        }
    }
    void copyFrom(CompactString const &other)
    {
        if (other.isShared()) {
            std::memcpy(_bytes, other._bytes, sizeof(_bytes));
            retainShared();
        } else {
            init(other.data(), other.size());
        }
    }
    void initHeap(char const *text, size_t size, bool shared);
    void release()
    {
        if (!isInline()) {
            releaseHeap();
        }
    }
    void retainShared() const;
    void releaseHeap();
};

inline bool operator==(CompactString const &a, CompactString const &b) { return a.view() == b.view(); }
inline bool operator!=(CompactString const &a, CompactString const &b) { return a.view() != b.view(); }

}

#endif
