/*
 * Keeps a string in a 16-byte object, either inline or as a heap buffer described by those bytes:
 * the pointer in bytes 0 to 7, a 56-bit size in bytes 8 to 14 and a tag in byte 15. A shared
 * buffer starts with an atomic count and the text follows it, while an owned buffer holds the text
 * alone. The tag therefore decides how a buffer is read and freed.
 */
#include <plist/CompactString.h>

#include <atomic>
#include <new>

namespace plist {

namespace {

std::atomic<uint32_t> *Sharers(char *buffer)
{
    return std::launder(reinterpret_cast<std::atomic<uint32_t> *>(buffer));
}

}

CompactString CompactString::Shared(std::string_view text)
{
    CompactString result;
    if (text.size() <= InlineCapacity) {
        result.init(text.data(), text.size());
    } else {
        result.initHeap(text.data(), text.size(), true);
    }
    return result;
}

void CompactString::initHeap(char const *text, size_t size, bool shared)
{
    /* No allocation succeeds for a size beyond 56 bits, so the size fits. */
    static_assert(sizeof(std::atomic<uint32_t>) == HeaderSize, "the count of sharers heads a shared buffer");
    size_t header = shared ? HeaderSize : 0;
    char *buffer = static_cast<char *>(::operator new(header + size));
    if (shared) {
        new (buffer) std::atomic<uint32_t>(1);
    }
    std::memcpy(buffer + header, text, size);
    uint64_t value = static_cast<uint64_t>(size);
    auto low = static_cast<uint32_t>(value);
    auto middle = static_cast<uint16_t>(value >> 32);
    std::memcpy(_bytes, &buffer, sizeof(buffer));
    std::memcpy(_bytes + 8, &low, sizeof(low));
    std::memcpy(_bytes + 12, &middle, sizeof(middle));
    _bytes[14] = static_cast<unsigned char>(value >> 48);
    _bytes[15] = shared ? SharedTag : OwnTag;
}

void CompactString::retainShared() const
{
    Sharers(heapBuffer())->fetch_add(1, std::memory_order_relaxed);
}

void CompactString::releaseHeap()
{
    char *buffer = heapBuffer();
    if (!isShared()) {
        ::operator delete(buffer);
    } else if (Sharers(buffer)->fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Sharers(buffer)->~atomic();
        ::operator delete(buffer);
    }
    // Zero reads as an inline length of 0, which leaves an empty string and no tag that would free
    // the buffer again.
    _bytes[15] = 0;
}

void CompactString::assign(std::string_view text)
{
    if (text.size() <= InlineCapacity && isInline()) {
        /* `text` may overlap the inline bytes. */
        std::memmove(_bytes, text.data(), text.size());
        _bytes[15] = static_cast<unsigned char>(text.size());
        return;
    }
    // The replacement is built first, so `text` may view the old buffer and a failed allocation
    // leaves this string unchanged.
    CompactString replacement(text);
    *this = std::move(replacement);
}

}
