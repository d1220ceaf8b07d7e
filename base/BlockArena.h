// Storage for objects of one size that come and go in great numbers, such as the nodes of a
// folders tree: a document of 100,000 folders makes and frees as many nodes at each read.
//
// Blocks are handed out one after the other from chunks the arena keeps; a block given back goes
// to a free list and is handed out again first. Once every block is back, Reset starts again at the
// first chunk, so that the objects made next lie in the order they are made, as the first ones
// did, and taking one needs nothing from memory that is not in the cache already.
//
// In builds with the address sanitizer a free block is poisoned, so that a use after free is still
// reported. An arena is used from one thread at a time.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define QV_POISON_BLOCK(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define QV_UNPOISON_BLOCK(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define QV_POISON_BLOCK(p, n) ((void)(p), (void)(n))
#define QV_UNPOISON_BLOCK(p, n) ((void)(p), (void)(n))
#endif

namespace qv {

template <std::size_t Size, std::size_t BlocksPerChunk = 1024>
class BlockArena {
    static_assert(Size >= sizeof(void*), "a block must hold the free list's link");

public:
    static constexpr std::size_t kBlockSize =
        (Size + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

    BlockArena() = default;
    BlockArena(const BlockArena&) = delete;
    BlockArena& operator=(const BlockArena&) = delete;
    ~BlockArena() {
        for (auto& chunk : chunks_) QV_UNPOISON_BLOCK(chunk.get(), kChunkBytes);
    }

    void* Take() {
        void* block;
        if (free_) {
            QV_UNPOISON_BLOCK(free_, kBlockSize);
            block = free_;
            free_ = free_->next;
        } else {
            if (next_ == end_) NextChunk();
            block = next_;
            next_ += kBlockSize;
            QV_UNPOISON_BLOCK(block, kBlockSize);
        }
        ++live_;
        return block;
    }

    void Give(void* p) noexcept {
        if (!p) return;
        auto* block = static_cast<FreeBlock*>(p);
        block->next = free_;
        free_ = block;
        QV_POISON_BLOCK(block, kBlockSize);
        --live_;
    }

    // Blocks handed out and not given back.
    std::size_t Live() const { return live_; }

    // With every block back: the next blocks come from the first chunk on again. Does nothing
    // while a block is out.
    void Reset() {
        if (live_ != 0 || chunks_.empty()) return;
        for (auto& chunk : chunks_) QV_POISON_BLOCK(chunk.get(), kChunkBytes);
        free_ = nullptr;
        chunk_ = 0;
        next_ = chunks_[0].get();
        end_ = next_ + kChunkBytes;
    }

private:
    static constexpr std::size_t kChunkBytes = kBlockSize * BlocksPerChunk;
    struct FreeBlock {
        FreeBlock* next;
    };
    struct ChunkDelete {
        void operator()(unsigned char* p) const { ::operator delete(p); }
    };

    void NextChunk() {
        if (next_ && chunk_ + 1 < chunks_.size()) {
            ++chunk_;  // kept from before the last Reset
        } else {
            chunks_.emplace_back(static_cast<unsigned char*>(::operator new(kChunkBytes)));
            chunk_ = chunks_.size() - 1;
        }
        next_ = chunks_[chunk_].get();
        end_ = next_ + kChunkBytes;
    }

    std::vector<std::unique_ptr<unsigned char, ChunkDelete>> chunks_;
    std::size_t chunk_ = 0;          // the chunk blocks are taken from
    unsigned char* next_ = nullptr;  // its next block never handed out since the last Reset
    unsigned char* end_ = nullptr;
    FreeBlock* free_ = nullptr;
    std::size_t live_ = 0;
};

}  // namespace qv
