/*
 * Tests a byte block for zeros and moves it to and from an archive, where Load must read length
 * and bytes in the order Store writes them.
 */
#include "platform/Reserved.h"

#include <algorithm>

#include "base/Archive.h"

namespace qv {

bool Reserved::IsZero() const {
    return std::all_of(bytes_.begin(), bytes_.end(), [](std::uint8_t b) { return b == 0; });
}

void Reserved::Store(ArchiveWriter& ar) const {
    ar.Dword(static_cast<std::uint32_t>(bytes_.size()));
    ar.Bytes(bytes_.data(), bytes_.size());
}

void Reserved::Load(ArchiveReader& ar) {
    Reset();
    const std::uint32_t length = ar.Dword();
    if (length != 0) ar.Block(length, bytes_);
}

}  // namespace qv
