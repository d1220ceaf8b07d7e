// A counted byte block that documents carry through unchanged. Nothing in the program looks
// inside one except the folder item's lock-options block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qv {

class ArchiveReader;
class ArchiveWriter;

class Reserved {
public:
    // Replaces the contents by `size` zero bytes.
    void Alloc(std::size_t size) { bytes_.assign(size, 0); }
    void Reset() { bytes_.clear(); }
    bool IsEmpty() const { return bytes_.empty(); }
    // True when every byte is 0 (also for an empty block).
    bool IsZero() const;

    std::size_t Size() const { return bytes_.size(); }
    std::uint8_t* Data() { return bytes_.data(); }
    const std::uint8_t* Data() const { return bytes_.data(); }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    void Assign(std::vector<std::uint8_t> bytes) { bytes_ = std::move(bytes); }

    // Archive form: a 32-bit little-endian length, then that many bytes.
    void Store(ArchiveWriter& ar) const;
    // Empties the block, then reads it. The length is checked against what remains before
    // anything is allocated, so a damaged length is an end-of-file error, never a huge block.
    void Load(ArchiveReader& ar);

    bool operator==(const Reserved&) const = default;

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace qv
