/*
 * Checks the arena directly, by placing blocks of mixed size and alignment, and through
 * ArenaAllocator, by running a standard hash map on it.
 */
#include <pbxproj/Arena.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <unordered_map>

using pbxproj::Arena;
using pbxproj::ArenaAllocator;

TEST(PbxprojArena, AllocationsAreAlignedAndDoNotOverlap)
{
    Arena arena;
    struct Case {
        size_t bytes;
        size_t alignment;
    } cases[] = { { 1, 1 }, { 3, 2 }, { 24, 8 }, { 5, 16 }, { 100000, 8 }, { 7, 4 }, { 2 * 1024 * 1024, 16 }, { 48, 8 } };
    std::vector<std::pair<uintptr_t, size_t>> blocks;
    for (Case const &c : cases) {
        SCOPED_TRACE(c.bytes);
        void *memory = arena.allocate(c.bytes, c.alignment);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(memory) % c.alignment, 0u);
        // Writing each whole block makes sure its memory is really usable.
        std::memset(memory, 0xAB, c.bytes);
        blocks.emplace_back(reinterpret_cast<uintptr_t>(memory), c.bytes);
    }
    for (size_t a = 0; a < blocks.size(); a++) {
        for (size_t b = a + 1; b < blocks.size(); b++) {
            // Two ranges are apart when one ends at or before the start of the other, so touching
            // blocks pass.
            bool apart = blocks[a].first + blocks[a].second <= blocks[b].first || blocks[b].first + blocks[b].second <= blocks[a].first;
            EXPECT_TRUE(apart) << a << " and " << b;
        }
    }
}

TEST(PbxprojArena, HoldsAHashMap)
{
    Arena arena;
    typedef std::unordered_map<int, std::string, std::hash<int>, std::equal_to<int>, ArenaAllocator<std::pair<int const, std::string>>> Map;
    // Declared after the arena, so it is destroyed first and its nodes do not outlive their
    // memory.
    Map map{ ArenaAllocator<char>(&arena) };
    for (int n = 0; n < 10000; n++) {
        map.emplace(n, std::to_string(n) + " is a number long enough to leave the string's own storage");
    }
    for (int n = 0; n < 10000; n += 7) {
        map.erase(n);
    }
    // The multiples of 7 from 0 to 9996 are 1429 keys, which leaves 8571; 9999 is not one of them.
    EXPECT_EQ(map.size(), 10000u - 1429u);
    EXPECT_EQ(map.at(9999).substr(0, 5), "9999 ");
}
