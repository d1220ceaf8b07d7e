#include "base/BlockPool.h"

#include <mutex>
#include <vector>

namespace qv::detail {

void* TakePoolChunk(std::size_t bytes) {
    // Held by a list that is never destroyed: blocks may still be given back while static objects
    // are destroyed at exit, and a leak checker sees the chunks as reachable.
    static auto* lock = new std::mutex();
    static auto* chunks = new std::vector<void*>();
    void* chunk = ::operator new(bytes);
    std::lock_guard<std::mutex> guard(*lock);
    try {
        chunks->push_back(chunk);
    } catch (...) {
        ::operator delete(chunk);
        throw;
    }
    return chunk;
}

}  // namespace qv::detail
