// A look-up of names without regard to ASCII case, for the children of a folder with many of them:
// it answers what a search from the first child would answer, in constant time. A name that two
// entries share (they differ only in case) is reported as shared, and the caller then searches in
// order, so the index never has to know the order of the entries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/Text.h"

namespace qv {

// Hash of a name as EqualsNoCase compares it: ASCII letters folded, every other unit as it is.
inline std::uint32_t FoldedNameHash(std::u16string_view name) {
    std::uint32_t h = 2166136261u;
    for (char16_t c : name) h = (h ^ LowerAscii(c)) * 16777619u;
    // FNV leaves the low bits, which pick the slot, weak: mix the high ones in.
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    return h;
}

// `T` gives its name with a function `NameOf(const T&)` found by the caller's argument; the name
// of an entry must not change while it is in the index. Entries are only added: a caller that
// takes one away builds the index again.
template <class T, std::u16string_view (*NameOf)(const T&)>
class ChildIndex {
public:
    enum class Found { None, One, Shared };

    // Room for `n` names without growing.
    void Reserve(std::size_t n) {
        std::size_t size = slots_.empty() ? 16 : slots_.size();
        while (size < 2 * n) size *= 2;
        if (size > slots_.size()) Grow(size);
    }

    void Add(T* entry) {
        if (2 * (count_ + 1) > slots_.size()) Grow(slots_.empty() ? 16 : 2 * slots_.size());
        Insert(entry, FoldedNameHash(NameOf(*entry)));
    }

    // One: `out` is the only entry of that name. Shared: several entries have it; search them in
    // order. None: no entry has it.
    Found Find(std::u16string_view name, T*& out) const {
        out = nullptr;
        if (slots_.empty()) return Found::None;
        const std::uint32_t hash = FoldedNameHash(name);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            if (!s.entry) return Found::None;
            if (s.hash == hash && EqualsNoCase(NameOf(*s.entry), name)) {
                if (s.shared) return Found::Shared;
                out = s.entry;
                return Found::One;
            }
        }
    }

    std::size_t Size() const { return count_; }

private:
    struct Slot {
        T* entry = nullptr;
        std::uint32_t hash = 0;
        bool shared = false;
    };

    void Insert(T* entry, std::uint32_t hash) {
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
            Slot& s = slots_[i];
            if (!s.entry) {
                s = {entry, hash, false};
                ++count_;
                return;
            }
            if (s.hash == hash && EqualsNoCase(NameOf(*s.entry), NameOf(*entry))) {
                s.shared = true;
                return;
            }
        }
    }

    void Grow(std::size_t size) {
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(size, Slot{});
        count_ = 0;
        const std::size_t mask = slots_.size() - 1;
        // The names in the old slots are all different: each goes to the first free slot.
        for (const Slot& s : old) {
            if (!s.entry) continue;
            std::size_t i = s.hash & mask;
            while (slots_[i].entry) i = (i + 1) & mask;
            slots_[i] = s;
            ++count_;
        }
    }

    std::vector<Slot> slots_;  // a power of two in size, at most half full
    std::size_t count_ = 0;    // names held (a shared name counts once)
};

}  // namespace qv
