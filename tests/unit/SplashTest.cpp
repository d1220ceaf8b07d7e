/*
 * Checks the bitmap layout reader against a small file built in memory, and the choice of what the
 * About command shows from the keys held. The builder makes a picture the reader accepts. The
 * tests for refusals start from a fresh copy and change one field or cut the end, so a refusal
 * comes from that change alone.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "splash/Dib.h"

namespace qv {
namespace {

// Writes the low byte first, as bitmap files store numbers, whatever the machine's own order. The
// four bytes must already exist, since nothing here grows the vector.
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// A 4x2 picture with 256 colours, run-length encoded: two rows of one run each.
std::vector<std::uint8_t> Rle8Picture() {
    const std::vector<std::uint8_t> bits{4, 7, 0, 0, 4, 9, 0, 0, 0, 1};
    // The 14 byte file header, the 40 byte info header and 256 colours of 4 bytes make 1078 bytes.
    // The pixel data is not in yet, so b.size() is still the offset at which it will start.
    std::vector<std::uint8_t> b(14 + 40 + 256 * 4);
    b[0] = 'B';
    b[1] = 'M';
    Put32(b, 10, static_cast<std::uint32_t>(b.size()));
    Put32(b, 14, 40);
    Put32(b, 18, 4);
    Put32(b, 22, 2);
    Put16(b, 26, 1);
    Put16(b, 28, 8);
    Put32(b, 30, 1);
    Put32(b, 34, static_cast<std::uint32_t>(bits.size()));
    Put32(b, 46, 256);
    // Colour 7: blue 0x30, green 0x20, red 0x10.
    b[54 + 7 * 4] = 0x30;
    b[54 + 7 * 4 + 1] = 0x20;
    b[54 + 7 * 4 + 2] = 0x10;
    // The total is 1078 + 10 = 1088. It has to be worked out before the insert, or the pixel data
    // would be counted twice.
    Put32(b, 2, static_cast<std::uint32_t>(b.size() + bits.size()));
    b.insert(b.end(), bits.begin(), bits.end());
    return b;
}

TEST(Dib, ReadsTheLayoutOfARunLengthEncodedPicture) {
    const auto file = Rle8Picture();
    const auto d = ReadDibLayout(file);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->width, 4);
    EXPECT_EQ(d->height, 2);
    EXPECT_EQ(d->bitCount, 8);
    EXPECT_EQ(d->compression, 1u);
    EXPECT_EQ(d->infoOffset, 14u);
    EXPECT_EQ(d->bitsOffset, 14u + 40 + 1024);
    EXPECT_EQ(d->bitsSize, 10u);
    ASSERT_EQ(d->colours.size(), 256u);
    // The file stores blue first while the expected colour lists red first, so this fails if the
    // reader keeps the file's order.
    EXPECT_EQ(d->colours[7], (DibColour{0x10, 0x20, 0x30}));
}

TEST(Dib, RefusesWhatDoesNotFitItsBytes) {
    struct Case {
        const char* what;
        std::size_t at;
        std::uint32_t value;
        bool wide;  // 32 bits, else 16
    };
    // Offsets are those the builder writes to. For example, pixel data at 100 would start inside
    // the colour table, which runs from 54 to 1078.
    const Case cases[] = {
        {"not a bitmap file", 0, 0x4141, false},
        {"pixel data past the end", 10, 0x7fffffff, true},
        {"pixel data inside the colour table", 10, 100, true},
        {"header larger than the file", 14, 0x10000, true},
        {"no width", 18, 0, true},
        {"a huge width", 18, 1u << 30, true},
        {"two planes", 26, 2, false},
        {"an odd bit count", 28, 7, false},
        {"run-length 4 at 8 bits", 30, 2, true},
        {"unknown compression", 30, 9, true},
        {"more colours than bits allow", 46, 257, true},
        {"encoded data longer than the file", 34, 1000, true},
        {"no encoded data", 34, 0, true},
    };
    for (const Case& c : cases) {
        auto file = Rle8Picture();
        if (c.wide)
            Put32(file, c.at, c.value);
        else
            Put16(file, c.at, static_cast<std::uint16_t>(c.value));
        EXPECT_FALSE(ReadDibLayout(file).has_value()) << c.what;
    }
    // The longest cut is 61 bytes, so these end in either header or in the first two colours.
    for (std::size_t n = 0; n < 14 + 40 + 8; ++n) {
        auto file = Rle8Picture();
        file.resize(n);
        EXPECT_FALSE(ReadDibLayout(file).has_value()) << "cut to " << n;
    }
}

TEST(Dib, AnUncompressedPictureNeedsAllItsRows) {
    auto file = Rle8Picture();
    Put32(file, 30, 0);  // no compression: 2 rows of 4 bytes
    // The file now ends exactly at the last pixel, so losing one byte is enough for a refusal. The
    // size field still says 10 with only 8 bytes there, so the rows decide here, not that field.
    file.resize(14 + 40 + 1024 + 8);
    EXPECT_TRUE(ReadDibLayout(file).has_value());
    file.pop_back();
    EXPECT_FALSE(ReadDibLayout(file).has_value());
}

TEST(AboutCommand, TheKeysHeldChooseWhatItShows) {
    struct Row {
        bool ctrl, shift, alt;
        AboutAction action;
    };
    // All eight combinations are listed: no key and all three keys have a meaning of their own,
    // and one or two keys toggle the splash.
    const Row rows[] = {
        {false, false, false, AboutAction::About},       {true, true, true, AboutAction::Copyright},
        {true, false, false, AboutAction::ToggleSplash}, {false, true, false, AboutAction::ToggleSplash},
        {false, false, true, AboutAction::ToggleSplash}, {true, true, false, AboutAction::ToggleSplash},
        {true, false, true, AboutAction::ToggleSplash},  {false, true, true, AboutAction::ToggleSplash},
    };
    for (const Row& r : rows)
        EXPECT_EQ(ChooseAboutAction(r.ctrl, r.shift, r.alt), r.action) << r.ctrl << r.shift << r.alt;
}

}  // namespace
}  // namespace qv
