/*
 * Pins the byte format that ArchiveWriter produces and ArchiveReader accepts, for strings,
 * little-endian numbers and raw blocks. The string tests compare exact prefixes as well as round
 * trips, because a writer and reader that were wrong in the same way would still agree with each
 * other. The reader is also given forms the writer does not choose, and lengths larger than the
 * input, which must end in an ArchiveError.
 */
#include "base/Archive.h"

#include <gtest/gtest.h>

#include <vector>

namespace qv {
namespace {

std::vector<std::uint8_t> WriteString(std::u16string_view s) {
    MemFile f;
    ArchiveWriter w(f);
    w.String(s);
    return f.Bytes();
}

// Reports through consumed where the reader stopped, so a caller can check that no bytes were left
// over.
std::u16string ReadString(const std::vector<std::uint8_t>& bytes, std::size_t* consumed = nullptr) {
    ArchiveReader r(bytes);
    std::u16string s = r.String();
    if (consumed) *consumed = r.Offset();
    return s;
}

TEST(ArchiveString, EmptyStringIsMarkerAndZeroLength) {
    EXPECT_EQ(WriteString(u""), (std::vector<std::uint8_t>{0xFF, 0xFE, 0xFF, 0x00}));
}

TEST(ArchiveString, LengthFormsByUnitCount) {
    struct Case {
        std::size_t units;
        std::vector<std::uint8_t> prefix;
    };
    // After the marker FF FE FF comes the shortest length field that fits. 254 still fits a byte;
    // 255 would be the escape FF, so a word follows it. 65533 is the last word length, because
    // FFFE and FFFF are not used as plain word lengths; 65534 therefore takes FF, FFFF and a
    // dword.
    const Case cases[] = {
        {1, {0xFF, 0xFE, 0xFF, 0x01}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {65533, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {65534, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {65535, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.units);
        std::u16string s(c.units, u'x');
        // U+20AC has two different bytes, so the checks below can see that the low byte AC comes
        // first.
        s[0] = u'\x20AC';
        const auto bytes = WriteString(s);
        ASSERT_EQ(bytes.size(), c.prefix.size() + 2 * c.units);
        EXPECT_TRUE(std::equal(c.prefix.begin(), c.prefix.end(), bytes.begin()));
        EXPECT_EQ(bytes[c.prefix.size()], 0xAC);
        EXPECT_EQ(bytes[c.prefix.size() + 1], 0x20);
        std::size_t used = 0;
        EXPECT_EQ(ReadString(bytes, &used), s);
        EXPECT_EQ(used, bytes.size());
    }
}

TEST(ArchiveString, ReadsEveryLengthFormIncludingUnusualOnes) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::u16string expected;
    };
    // Lengths need not be minimal: a single character may come with a word, dword or qword count.
    // Without the wide marker the bytes are ANSI, where 0x80 becomes U+20AC. A lone surrogate
    // passes through unchanged.
    const Case cases[] = {
        {"8-bit short", {0x03, 'a', 'b', 'c'}, u"abc"},
        {"8-bit empty", {0x00}, u""},
        {"8-bit word length", {0xFF, 0x02, 0x00, 'h', 'i'}, u"hi"},
        {"8-bit dword length", {0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 'z'}, u"z"},
        {"8-bit ANSI bytes", {0x02, 0x80, 0xE9}, u"\x20AC\xE9"},
        {"wide dword length", {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 'q', 0}, u"q"},
        {"wide qword length",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0, 0, 0, 0, 'k', 0},
         u"k"},
        {"lone surrogate kept", {0xFF, 0xFE, 0xFF, 0x01, 0x00, 0xD8}, std::u16string(1, char16_t(0xD800))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadString(c.bytes), c.expected);
    }
}

TEST(ArchiveString, ShortOrHugeLengthsFailAsEndOfFileWithoutAllocating) {
    // The longest dword case claims 0xFFFFFFFE units, and the last claims a qword of all ones,
    // whose size in bytes no longer fits 64 bits. The length has to be checked against the
    // remaining input before any buffer is sized.
    const std::vector<std::vector<std::uint8_t>> inputs = {
        {},
        {0x05, 'a'},
        {0xFF, 0xFE, 0xFF, 0x02, 'a', 0},
        {0xFF, 0xFE},
        // 4 GiB units claimed in a few bytes: must not try to allocate them.
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF},
        {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
         0xFF},
    };
    for (const auto& in : inputs) {
        SCOPED_TRACE(in.size());
        try {
            ReadString(in);
            // Without this line a read that returned normally would pass unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(e.Kind(), ArchiveErrorKind::EndOfFile);
        }
    }
}

TEST(ArchivePrimitives, LittleEndianRoundTrip) {
    MemFile f(3);
    ArchiveWriter w(f);
    w.Byte(0x12);
    w.Word(0x3456);
    w.Int32(-2);
    w.Bool(true);
    w.Qword(0x0102030405060708ull);
    // The fields take 1, 2, 4, 4 and 8 bytes, 19 in all: Bool is written as a full dword, and -2
    // as FE FF FF FF.
    const std::vector<std::uint8_t> expected = {0x12, 0x56, 0x34, 0xFE, 0xFF, 0xFF, 0xFF, 1, 0, 0,
                                                0,    8,    7,    6,    5,    4,    3,    2, 1};
    EXPECT_EQ(f.Bytes(), expected);

    ArchiveReader r(f.Bytes());
    EXPECT_EQ(r.Byte(), 0x12);
    EXPECT_EQ(r.Word(), 0x3456);
    EXPECT_EQ(r.Int32(), -2);
    EXPECT_TRUE(r.Bool());
    EXPECT_EQ(r.Qword(), 0x0102030405060708ull);
    EXPECT_TRUE(r.AtEnd());
    EXPECT_THROW(r.Byte(), ArchiveError);
}

TEST(ArchivePrimitives, BlockLongerThanRestIsRejectedBeforeAllocation) {
    const std::vector<std::uint8_t> bytes = {1, 2, 3};
    ArchiveReader r(bytes);
    EXPECT_THROW(r.Block(0xFFFFFFFFFFull), ArchiveError);
    // A refused block consumes nothing, so the same reader can still deliver all three bytes.
    EXPECT_EQ(r.Offset(), 0u);
    EXPECT_EQ(r.Block(3), bytes);
}

}  // namespace
}  // namespace qv
