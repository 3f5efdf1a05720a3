#ifndef pbxproj_Arena_h
#define pbxproj_Arena_h

#include <cstddef>
#include <memory>
#include <vector>

namespace pbxproj {

/// Memory handed out by bumping a pointer through large blocks and given
/// back only all at once, when the arena goes. The hash maps of a load (one
/// entry per object, tens of thousands of them) take their entries from
/// one, so that filling them costs no allocation per entry and emptying
/// them no release per entry.
class Arena {
private:
    std::vector<std::unique_ptr<std::max_align_t[]>> _blocks;
    unsigned char *_next;
    size_t _left;
    size_t _blockSize;

public:
    Arena();
    ~Arena();
    Arena(Arena const &) = delete;
    Arena &operator=(Arena const &) = delete;

public:
    /// `bytes` bytes aligned to `alignment` (at most that of `max_align_t`).
    void *allocate(size_t bytes, size_t alignment);
};

/// A standard allocator over an `Arena`; releasing is a no-op.
template<typename T>
class ArenaAllocator {
private:
    Arena *_arena;

public:
    typedef T value_type;

    explicit ArenaAllocator(Arena *arena) noexcept : _arena(arena) {}
    template<typename U>
    ArenaAllocator(ArenaAllocator<U> const &other) noexcept : _arena(other.arena()) {}

    T *allocate(size_t count) { return static_cast<T *>(_arena->allocate(count * sizeof(T), alignof(T))); }
    void deallocate(T *, size_t) noexcept {}

    Arena *arena() const noexcept { return _arena; }

    template<typename U>
    bool operator==(ArenaAllocator<U> const &other) const noexcept { return _arena == other.arena(); }
    template<typename U>
    bool operator!=(ArenaAllocator<U> const &other) const noexcept { return _arena != other.arena(); }
};

}

#endif
