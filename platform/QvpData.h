// The core library's header record of the password-lock file: 20 bytes, "QVP" and a 0 byte, the
// record's size (20), the master-password code (0 when none), the record format (1: UTF-16 paths)
// and a 0 word, each 32 bits little-endian.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qv {

struct QVP_DATA {
    static constexpr std::size_t kSize = 20;
    static constexpr std::size_t kMasterCodeOffset = 8;

    QVP_DATA();
    void SetMasterPasswordCode(std::uint32_t code);
    std::uint32_t MasterPasswordCode() const;
    // True when the first bytes are those the constructor writes (the code aside).
    bool IsValid() const;

    std::array<std::uint8_t, kSize> bytes{};
};

}  // namespace qv
