/*
 * Reads a bitmap file held in memory into offsets, sizes and colours, and separately turns the
 * state of three modifier keys into an About action. ReadDibLayout runs its checks in an order
 * where the earlier ones make the later reads and subtractions valid: total length, header size,
 * sides and format, colour table, then pixel data. The first check that fails ends the reading
 * with no layout.
 */
#include "splash/Dib.h"

namespace qv {
namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::int32_t kMaxSide = 16384;

// Builds the little-endian value byte by byte, so `at` needs no alignment. The range is not
// checked here: the caller must know that at + 3 is inside the span.
std::uint32_t U32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
std::uint16_t U16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

std::optional<DibLayout> ReadDibLayout(std::span<const std::uint8_t> file) {
    // These 54 bytes cover the reads at fixed offsets below, the last of which ends at byte 49.
    if (file.size() < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M')
        return std::nullopt;
    DibLayout d;
    d.infoOffset = kFileHeaderSize;
    d.bitsOffset = U32(file, 10);
    const std::uint32_t headerSize = U32(file, kFileHeaderSize);
    if (headerSize < kInfoHeaderSize || headerSize > file.size() - kFileHeaderSize) return std::nullopt;
    d.width = static_cast<std::int32_t>(U32(file, kFileHeaderSize + 4));
    d.height = static_cast<std::int32_t>(U32(file, kFileHeaderSize + 8));
    if (U16(file, kFileHeaderSize + 12) != 1) return std::nullopt;
    d.bitCount = U16(file, kFileHeaderSize + 14);
    d.compression = U32(file, kFileHeaderSize + 16);
    const std::uint32_t sizeImage = U32(file, kFileHeaderSize + 20);
    std::uint32_t used = U32(file, kFileHeaderSize + 32);
    if (d.width <= 0 || d.width > kMaxSide || d.height == 0 || d.height > kMaxSide || d.height < -kMaxSide)
        return std::nullopt;
    const std::int64_t rows = d.height < 0 ? -static_cast<std::int64_t>(d.height) : d.height;
    switch (d.bitCount) {
        case 1:
        case 4:
        case 8:
            // Zero stands for a full table, so an 8-bit picture gets 256 entries.
            if (used == 0) used = 1u << d.bitCount;
            if (used > (1u << d.bitCount)) return std::nullopt;
            break;
        case 24:
        case 32:
            used = 0;
            break;
        default:
            return std::nullopt;
    }
    const bool rle = d.compression == 1 || d.compression == 2;
    if (d.compression == 1 && d.bitCount != 8) return std::nullopt;
    if (d.compression == 2 && d.bitCount != 4) return std::nullopt;
    if (d.compression > 2) return std::nullopt;
    if (rle && d.height < 0) return std::nullopt;
    const std::size_t tableAt = kFileHeaderSize + headerSize;
    if (used * 4ull > file.size() - tableAt) return std::nullopt;
    // The pixels may start after a gap but not inside the table: with a 40-byte header and 256
    // colours the lowest offset is 14 + 40 + 1024 = 1078.
    if (d.bitsOffset < tableAt + used * 4ull || d.bitsOffset > file.size()) return std::nullopt;
    const std::size_t available = file.size() - d.bitsOffset;
    if (rle) {
        // The length of run-length data does not follow from the sides, so the header has to give
        // it.
        if (sizeImage == 0 || sizeImage > available) return std::nullopt;
        d.bitsSize = sizeImage;
    } else {
        // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, giving (120 + 31) / 32 * 4
        // = 16 bytes.
        const std::uint64_t stride = ((static_cast<std::uint64_t>(d.width) * d.bitCount + 31) / 32) * 4;
        if (stride * static_cast<std::uint64_t>(rows) > available) return std::nullopt;
        d.bitsSize = static_cast<std::size_t>(stride * static_cast<std::uint64_t>(rows));
    }
    for (std::uint32_t i = 0; i < used; ++i) {
        const std::size_t at = tableAt + i * 4;
        // Table entries are stored as blue, green, red and an unused byte.
        d.colours.push_back(DibColour{file[at + 2], file[at + 1], file[at]});
    }
    return d;
}

AboutAction ChooseAboutAction(bool ctrl, bool shift, bool alt) {
    const int held = int(ctrl) + int(shift) + int(alt);
    if (held == 3) return AboutAction::Copyright;
    if (held == 0) return AboutAction::About;
    return AboutAction::ToggleSplash;
}

}  // namespace qv
