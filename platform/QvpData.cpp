/*
 * Builds, reads and compares a 20-byte header record as plain bytes, moving its 32-bit numbers by
 * shifts so that the layout does not depend on the machine's byte order or struct padding.
 */
#include "platform/QvpData.h"

namespace qv {

namespace {

void PutDword(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Widening to 32 bits before shifting keeps a top byte of 0x80 or more out of the sign bit of int.
std::uint32_t GetDword(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

}  // namespace

QVP_DATA::QVP_DATA() {
    bytes[0] = 'Q';
    bytes[1] = 'V';
    bytes[2] = 'P';
    PutDword(bytes.data() + 4, kSize);
    PutDword(bytes.data() + 12, 1);
}

void QVP_DATA::SetMasterPasswordCode(std::uint32_t code) {
    PutDword(bytes.data() + kMasterCodeOffset, code);
}

std::uint32_t QVP_DATA::MasterPasswordCode() const {
    return GetDword(bytes.data() + kMasterCodeOffset);
}

bool QVP_DATA::IsValid() const {
    // Comparing with a fresh record keeps this check in step with the constructor.
    const QVP_DATA fresh;
    for (std::size_t i = 0; i < kSize; ++i)
        if (i < kMasterCodeOffset || i >= kMasterCodeOffset + 4)
            if (bytes[i] != fresh.bytes[i]) return false;
    return true;
}

}  // namespace qv
