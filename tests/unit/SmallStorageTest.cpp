#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "base/BlockArena.h"
#include "base/SmallVector.h"

namespace qv {
namespace {

std::vector<int> Values(const SmallVector<int, 2>& v) {
    return {v.begin(), v.end()};
}

TEST(SmallVector, KeepsItsValuesAcrossTheMoveToTheHeap) {
    SmallVector<int, 2> v;
    EXPECT_TRUE(v.empty());
    const int* inlineData = v.data();
    for (int i = 1; i <= 2; ++i) v.push_back(i);
    EXPECT_EQ(v.data(), inlineData);  // the first two stay in the object
    for (int i = 3; i <= 9; ++i) v.push_back(i);
    EXPECT_NE(v.data(), inlineData);
    EXPECT_EQ(Values(v), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(SmallVector, ErasesAndResizes) {
    struct Case {
        const char* name;
        std::vector<int> start;
        int eraseAt;   // -1: none
        int resizeTo;  // -1: none
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"erase the first, inline", {1, 2}, 0, -1, {2}},
        {"erase the last, inline", {1, 2}, 1, -1, {1}},
        {"erase in the middle, on the heap", {1, 2, 3, 4, 5}, 2, -1, {1, 2, 4, 5}},
        {"shrink", {1, 2, 3, 4, 5}, -1, 2, {1, 2}},
        {"grow with zeros past the inline room", {7}, -1, 4, {7, 0, 0, 0}},
        {"clear by resizing", {1, 2, 3}, -1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallVector<int, 2> v;
        for (int x : c.start) v.push_back(x);
        if (c.eraseAt >= 0) v.erase(v.begin() + c.eraseAt);
        if (c.resizeTo >= 0) v.resize(static_cast<std::size_t>(c.resizeTo));
        EXPECT_EQ(Values(v), c.expected);
        v.push_back(42);  // still usable after the change
        EXPECT_EQ(v[v.size() - 1], 42);
    }
}

struct Block {
    unsigned char bytes[48];
};
using TestArena = BlockArena<sizeof(Block), 4>;

TEST(BlockArena, HandsOutDistinctBlocksAndStartsAgainOnceAllAreBack) {
    TestArena arena;
    // More than two chunks' worth, all live at once: no block is handed out twice.
    std::vector<void*> taken;
    std::set<void*> distinct;
    for (int i = 0; i < 10; ++i) {
        void* p = arena.Take();
        std::memset(p, i, sizeof(Block));  // the whole block is usable
        taken.push_back(p);
        distinct.insert(p);
    }
    EXPECT_EQ(distinct.size(), taken.size());
    EXPECT_EQ(arena.Live(), 10u);
    for (void* p : taken) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignof(std::max_align_t), 0u);
    // Within a chunk, blocks come one after the other.
    EXPECT_EQ(static_cast<unsigned char*>(taken[1]) - static_cast<unsigned char*>(taken[0]),
              static_cast<std::ptrdiff_t>(TestArena::kBlockSize));

    // A block given back is the next one taken.
    arena.Give(taken[5]);
    EXPECT_EQ(arena.Take(), taken[5]);

    // Reset waits for every block; then the same blocks come again in the order they first came.
    arena.Give(taken[0]);
    arena.Reset();
    EXPECT_EQ(arena.Take(), taken[0]);  // the free list still counts
    for (void* p : taken) arena.Give(p);
    EXPECT_EQ(arena.Live(), 0u);
    arena.Reset();
    for (void* p : taken) EXPECT_EQ(arena.Take(), p);
    for (void* p : taken) arena.Give(p);
}

#if defined(__SANITIZE_ADDRESS__)
// The arena must not hide a use after free from the sanitizer that the tests run under.
TEST(BlockArenaDeathTest, AUseAfterGivingBackIsReported) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            TestArena arena;
            auto* p = static_cast<volatile unsigned char*>(arena.Take());
            arena.Give(const_cast<unsigned char*>(p));
            p[8] = 1;
        },
        "use-after-poison");
}
#endif

}  // namespace
}  // namespace qv
