// Storage for objects of one size that come and go in great numbers, such as the nodes of the
// folders tree: a document of 100,000 folders makes and frees as many nodes at each read. Blocks
// come from chunks of many blocks and go back to a free list, so that taking and giving one costs a
// few instructions and the nodes of one folder lie close together.
//
// The free list belongs to the thread; a block may be given back on another thread than the one
// that took it, and then serves that thread. Chunks are never given back to the heap: the pool
// keeps the most blocks that were ever in use at once, as the heap would have kept most of them.
// In builds with the address sanitizer a free block is poisoned, so that a use after free is
// still reported.
#pragma once

#include <cstddef>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QV_POISON_BLOCK(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define QV_UNPOISON_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define QV_POISON_BLOCK(p, n) ((void)(p), (void)(n))
#define QV_UNPOISON_BLOCK(p, n) ((void)(p), (void)(n))
#endif

namespace qv {

namespace detail {
// A chunk of `bytes` bytes, aligned for any object, that lives until the process ends.
void* TakePoolChunk(std::size_t bytes);
}  // namespace detail

template <std::size_t Size, std::size_t BlocksPerChunk = 512>
class BlockPool {
    static_assert(Size >= sizeof(void*), "a block must hold the free list's link");

public:
    static constexpr std::size_t kBlockSize =
        (Size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

    static void* Take() {
        FreeBlock*& head = Head();
        if (!head) Refill(head);
        FreeBlock* block = head;
        QV_UNPOISON_BLOCK(block, kBlockSize);
        head = block->next;
        return block;
    }

    static void Give(void* p) noexcept {
        if (!p) return;
        FreeBlock*& head = Head();
        auto* block = static_cast<FreeBlock*>(p);
        block->next = head;
        head = block;
        QV_POISON_BLOCK(block, kBlockSize);
    }

private:
    struct FreeBlock {
        FreeBlock* next;
    };

    static FreeBlock*& Head() {
        thread_local FreeBlock* head = nullptr;
        return head;
    }

    static void Refill(FreeBlock*& head) {
        auto* chunk = static_cast<unsigned char*>(detail::TakePoolChunk(kBlockSize * BlocksPerChunk));
        // Linked in address order, so that blocks are handed out from the chunk's start.
        for (std::size_t i = BlocksPerChunk; i-- > 0;) {
            auto* block = reinterpret_cast<FreeBlock*>(chunk + i * kBlockSize);
            block->next = head;
            head = block;
            QV_POISON_BLOCK(block, kBlockSize);
        }
    }
};

}  // namespace qv
