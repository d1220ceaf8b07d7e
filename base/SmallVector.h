// A vector of trivially copyable values that holds its first `N` values in itself: for the short
// lists that every one of many thousand objects carries (an item's per-user records), which then
// cost no allocation of their own and lie beside the rest of the object.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <span>
#include <type_traits>

namespace qv {

template <class T, std::size_t N>
class SmallVector {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(N > 0);

public:
    SmallVector() = default;
    ~SmallVector() { Free(); }
    SmallVector(const SmallVector&) = delete;
    SmallVector& operator=(const SmallVector&) = delete;

    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    operator std::span<const T>() const { return {data_, size_}; }

    void push_back(const T& value) {
        if (size_ == capacity_) Grow(static_cast<std::size_t>(capacity_) * 2);
        data_[size_++] = value;
    }
    // Removes the value at `at`; the later ones move up.
    T* erase(T* at) {
        std::memmove(at, at + 1, static_cast<std::size_t>(end() - at - 1) * sizeof(T));
        --size_;
        return at;
    }
    // Shrinks to `n` values, or grows with value-initialized ones.
    void resize(std::size_t n) {
        if (n > capacity_) Grow(std::max<std::size_t>(n, static_cast<std::size_t>(capacity_) * 2));
        for (std::size_t i = size_; i < n; ++i) data_[i] = T{};
        size_ = static_cast<std::uint32_t>(n);
    }
    void clear() { size_ = 0; }

private:
    void Grow(std::size_t capacity) {
        if (capacity > std::numeric_limits<std::uint32_t>::max()) throw std::bad_alloc();
        T* bigger = static_cast<T*>(::operator new(capacity * sizeof(T)));
        if (size_) std::memcpy(bigger, data_, size_ * sizeof(T));
        Free();
        data_ = bigger;
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
    void Free() {
        if (data_ != inline_) ::operator delete(data_);
    }

    T* data_ = inline_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = N;
    T inline_[N];
};

}  // namespace qv
