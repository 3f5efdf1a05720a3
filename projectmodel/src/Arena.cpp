/*
 * Hands out raw memory by moving a pointer through blocks that stay in _blocks, with no way to
 * give back a single allocation.
 */
#include <pbxproj/Arena.h>

#include <algorithm>
#include <cstdint>

namespace pbxproj {

Arena::Arena() :
    _next(nullptr),
    _left(0),
    _blockSize(16 * 1024)
{
}

Arena::~Arena() = default;

void *Arena::allocate(size_t bytes, size_t alignment)
{
    // With an alignment of 8, an address 3 past a multiple of 8 needs 5 bytes, an aligned one (8 -
    // 0) % 8 = 0.
    size_t padding = (alignment - reinterpret_cast<uintptr_t>(_next) % alignment) % alignment;
    if (_next == nullptr || padding + bytes > _left) {
        /* Blocks double up to 1 MiB; a larger request gets a block of its own size. */
        size_t size = std::max(bytes, _blockSize);
        _blockSize = std::min<size_t>(_blockSize * 2, 1024 * 1024);
        size_t elements = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        _blocks.emplace_back(new std::max_align_t[elements]);
        _next = reinterpret_cast<unsigned char *>(_blocks.back().get());
        _left = elements * sizeof(std::max_align_t);
        // A new block starts aligned for std::max_align_t, so no request may ask for a stricter
        // alignment.
        padding = 0;
    }
    void *result = _next + padding;
    _next += padding + bytes;
    _left -= padding + bytes;
    return result;
}

}
