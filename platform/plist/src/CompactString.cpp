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

void CompactString::initHeap(char const *text, size_t size)
{
    /* No allocation succeeds for a size beyond 56 bits, so the size fits. */
    static_assert(sizeof(std::atomic<uint32_t>) == HeaderSize, "the count of sharers heads a buffer");
    char *buffer = static_cast<char *>(::operator new(HeaderSize + size));
    new (buffer) std::atomic<uint32_t>(1);
    std::memcpy(buffer + HeaderSize, text, size);
    uint64_t value = static_cast<uint64_t>(size);
    auto low = static_cast<uint32_t>(value);
    auto middle = static_cast<uint16_t>(value >> 32);
    std::memcpy(_bytes, &buffer, sizeof(buffer));
    std::memcpy(_bytes + 8, &low, sizeof(low));
    std::memcpy(_bytes + 12, &middle, sizeof(middle));
    _bytes[14] = static_cast<unsigned char>(value >> 48);
    _bytes[15] = HeapTag;
}

void CompactString::retainHeap() const
{
    Sharers(heapBuffer())->fetch_add(1, std::memory_order_relaxed);
}

void CompactString::releaseHeap()
{
    char *buffer = heapBuffer();
    if (Sharers(buffer)->fetch_sub(1, std::memory_order_acq_rel) == 1) {
        Sharers(buffer)->~atomic();
        ::operator delete(buffer);
    }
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
    CompactString replacement(text);
    *this = std::move(replacement);
}

}
