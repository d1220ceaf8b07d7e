/*
 * Writes and reads numbers, blocks and length-prefixed strings in a binary format. The writer
 * emits strings as UTF-16 units, while the reader also accepts single-byte strings and converts
 * them through ansi_. Reads here check the remaining size before they take data and advance pos_;
 * a failed check throws an ArchiveError carrying the current position.
 */
#include "base/Archive.h"

#include <cstring>
#include <limits>

namespace qv {

ArchiveError::ArchiveError(ArchiveErrorKind kind, std::size_t offset, const std::string& what)
    : std::runtime_error(what), kind_(kind), offset_(offset) {}

void MemFile::Grow(std::size_t more) {
    const std::size_t need = bytes_.size() + more;
    // Rounds up to whole steps, so growBy_ must not be zero. With growBy_ 4096 and 9000 bytes
    // needed this gives 3 steps, 12288 bytes; if the capacity is already 8192, doubling raises
    // that to 16384.
    const std::size_t steps = (need + growBy_ - 1) / growBy_;
    std::size_t target = steps * growBy_;
    // Past a few steps, grow geometrically so large documents stay linear to write.
    if (target < bytes_.capacity() * 2) target = bytes_.capacity() * 2;
    bytes_.reserve(target);
}

void ArchiveWriter::Qword(std::uint64_t v) {
    std::uint8_t b[8];
    // Lowest byte first: 0x0102 is stored as 02 01 and six zeros.
    for (int i = 0; i < 8; ++i) b[i] = static_cast<std::uint8_t>(v >> (8 * i));
    file_.Write(b, 8);
}

// The 0xFF and 0xFFFE in front mark two-byte units. The length follows in the smallest form that
// fits: 5 is one byte, 300 is 0xFF and then a word.
void ArchiveWriter::String(std::u16string_view s) {
    Byte(0xFF);
    Word(0xFFFE);
    const std::uint64_t n = s.size();
    if (n < 0xFF) {
        Byte(static_cast<std::uint8_t>(n));
    } else {
        Byte(0xFF);
        // Stops short of 0xFFFE, so a length of 65534 already takes the 32-bit form and a length
        // word never equals the wide marker.
        if (n < 0xFFFE) {
            Word(static_cast<std::uint16_t>(n));
        } else {
            Word(0xFFFF);
            if (n < 0xFFFFFFFFull) {
                Dword(static_cast<std::uint32_t>(n));
            } else {
                Dword(0xFFFFFFFFu);
                Qword(n);
            }
        }
    }
    // The units in little-endian order, a stack buffer at a time.
    std::uint8_t buf[512];
    for (std::size_t i = 0; i < s.size();) {
        std::size_t used = 0;
        // The buffer size is even, so a unit is never split: 256 units fill it. An empty string
        // writes nothing after its length.
        for (; used < sizeof buf && i < s.size(); ++i, used += 2) {
            buf[used] = static_cast<std::uint8_t>(s[i]);
            buf[used + 1] = static_cast<std::uint8_t>(s[i] >> 8);
        }
        file_.Write(buf, used);
    }
}

std::u16string DecodeWindows1252(std::string_view bytes) {
    // 0x80-0x9F differ from Latin-1; undefined positions map to themselves as Windows does.
    static const char16_t high[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    std::u16string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) {
        // Byte 0x80 becomes high[0], 0x20AC; 0xE9 lies outside the table and stays 0x00E9.
        if (c >= 0x80 && c < 0xA0)
            out.push_back(high[c - 0x80]);
        else
            out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

void ArchiveReader::FailFormat(const std::string& what) const {
    throw ArchiveError(ArchiveErrorKind::Format, pos_, what);
}

void ArchiveReader::FailEnd(const std::string& what) const {
    throw ArchiveError(ArchiveErrorKind::EndOfFile, pos_, what);
}

void ArchiveReader::FailEndReading(const char* what) const {
    FailEnd(std::string("unexpected end of file reading ") + what);
}

std::uint64_t ArchiveReader::Qword() {
    Need(8, "a 64-bit number");
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i) v = (v << 8) | data_[pos_ + i];
    pos_ += 8;
    return v;
}

void ArchiveReader::Bytes(void* out, std::size_t size) {
    Need(size, "a block");
    // An empty block skips the copy, as memcpy requires valid pointers even for zero bytes.
    if (size) std::memcpy(out, data_ + pos_, size);
    pos_ += size;
}

std::vector<std::uint8_t> ArchiveReader::Block(std::uint64_t size) {
    Need(size, "a block");
    std::vector<std::uint8_t> out(data_ + pos_, data_ + pos_ + size);
    pos_ += static_cast<std::size_t>(size);
    return out;
}

void ArchiveReader::Block(std::uint64_t size, std::vector<std::uint8_t>& out) {
    Need(size, "a block");
    // Reuses the caller's storage when it is large enough.
    out.assign(data_ + pos_, data_ + pos_ + size);
    pos_ += static_cast<std::size_t>(size);
}

void ArchiveReader::Skip(std::uint64_t size) {
    Need(size, "a block");
    pos_ += static_cast<std::size_t>(size);
}

std::u16string ArchiveReader::String() {
    std::u16string out;
    String(out);
    return out;
}

void ArchiveReader::String(std::u16string& out) {
    bool wide = false;
    std::uint64_t len = Byte();
    if (len == 0xFF) {
        len = Word();
        // Only the first word can be the marker. After it the length starts afresh with a byte, so
        // 0xFF, 0xFFFE, 5 announces five wide units.
        if (len == 0xFFFE) {
            wide = true;
            len = Byte();
            if (len == 0xFF) len = Word();
        }
        if (len == 0xFFFF) {
            len = Dword();
            if (len == 0xFFFFFFFFu) len = Qword();
        }
    }
    const std::uint64_t unit = wide ? 2 : 1;
    // Checked before anything is allocated, and by division because len * 2 could overflow. With 7
    // bytes left at most 3 wide units pass.
    if (len > Remaining() / unit) FailEnd("string longer than the rest of the file");
    const std::size_t n = static_cast<std::size_t>(len);
    if (!wide) {
        std::string_view raw(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        out = ansi_(raw);
        return;
    }
    out.resize(n);
    const std::uint8_t* p = data_ + pos_;
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(p[2 * i] | (p[2 * i + 1] << 8));
    pos_ += 2 * n;
}

}  // namespace qv
