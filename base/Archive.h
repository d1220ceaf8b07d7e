// Binary archive used by QVA documents and by attribute-item records.
//
// Numbers are little-endian. Strings use the length-prefixed form:
//   written: FF FE FF, then the length in UTF-16 units (byte < 0xFF; else FF + word < 0xFFFE;
//   else FF FF FF + dword < 0xFFFFFFFF; else FF FF FF FF FF FF FF + qword), then the units.
//   read:    also the older 8-bit form (byte length < 0xFF, or FF + word/dword/qword without the
//   FE FF marker), whose bytes are converted from the ANSI code page.
// Reading never allocates more than the bytes that remain: every length is checked first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

enum class ArchiveErrorKind { Format, EndOfFile };

class ArchiveError : public std::runtime_error {
public:
    ArchiveError(ArchiveErrorKind kind, std::size_t offset, const std::string& what);
    ArchiveErrorKind Kind() const { return kind_; }
    std::size_t Offset() const { return offset_; }

private:
    ArchiveErrorKind kind_;
    std::size_t offset_;
};

// A growable in-memory file. Growth happens in fixed steps so that a long series of small
// writes does not reallocate each time.
class MemFile {
public:
    explicit MemFile(std::size_t growBy = 1024) : growBy_(growBy ? growBy : 1) {}
    void Write(const void* data, std::size_t size) {
        if (size > bytes_.capacity() - bytes_.size()) Grow(size);
        const auto* p = static_cast<const std::uint8_t*>(data);
        // The numbers one byte at a time, which compiles to a few stores; longer runs in one copy.
        if (size <= 8) {
            for (std::size_t i = 0; i < size; ++i) bytes_.push_back(p[i]);
        } else {
            bytes_.insert(bytes_.end(), p, p + size);
        }
    }
    // Makes room for `total` bytes at once, for a writer that knows roughly how much follows.
    void Reserve(std::size_t total) {
        if (total > bytes_.capacity()) bytes_.reserve(total);
    }
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    std::vector<std::uint8_t> TakeBytes() { return std::move(bytes_); }
    std::size_t Length() const { return bytes_.size(); }
    void Clear() { bytes_.clear(); }
    // Drops what was written after the first `length` bytes.
    void Truncate(std::size_t length) {
        if (length < bytes_.size()) bytes_.resize(length);
    }

private:
    void Grow(std::size_t more);

    std::vector<std::uint8_t> bytes_;
    std::size_t growBy_;
};

class ArchiveWriter {
public:
    explicit ArchiveWriter(MemFile& file) : file_(file) {}

    void Byte(std::uint8_t v) { file_.Write(&v, 1); }
    void Word(std::uint16_t v) {
        const std::uint8_t b[2] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)};
        file_.Write(b, 2);
    }
    void Dword(std::uint32_t v) {
        const std::uint8_t b[4] = {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                                   static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 24)};
        file_.Write(b, 4);
    }
    void Int32(std::int32_t v) { Dword(static_cast<std::uint32_t>(v)); }
    void Bool(bool v) { Int32(v ? 1 : 0); }
    void Qword(std::uint64_t v);
    void Bytes(const void* data, std::size_t size) { file_.Write(data, size); }
    void String(std::u16string_view s);
    // Room for about `more` bytes after what is written; changes nothing that is written.
    void Reserve(std::size_t more) { file_.Reserve(file_.Length() + more); }

    std::size_t Offset() const { return file_.Length(); }
    // Takes back what was written after `offset`, for a writer that wrote ahead on trust.
    void Truncate(std::size_t offset) { file_.Truncate(offset); }

private:
    MemFile& file_;
};

// Converts 8-bit text of the ANSI code page to UTF-16.
using AnsiDecoder = std::u16string (*)(std::string_view bytes);

// Windows-1252, the ANSI code page of western systems; the default decoder.
std::u16string DecodeWindows1252(std::string_view bytes);

class ArchiveReader {
public:
    ArchiveReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ArchiveReader(const std::vector<std::uint8_t>& bytes)
        : ArchiveReader(bytes.data(), bytes.size()) {}

    // The small reads are inline: a document read makes millions of them.
    std::uint8_t Byte() {
        if (pos_ >= size_) FailEndReading("a byte");
        return data_[pos_++];
    }
    std::uint16_t Word() {
        if (Remaining() < 2) FailEndReading("a word");
        const std::uint16_t v = static_cast<std::uint16_t>(data_[pos_] | (data_[pos_ + 1] << 8));
        pos_ += 2;
        return v;
    }
    std::uint32_t Dword() {
        if (Remaining() < 4) FailEndReading("a 32-bit number");
        const std::uint8_t* p = data_ + pos_;
        pos_ += 4;
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    std::int32_t Int32() { return static_cast<std::int32_t>(Dword()); }
    bool Bool() { return Dword() != 0; }
    std::uint64_t Qword();
    void Bytes(void* out, std::size_t size);
    // Reads `size` bytes into a new block; the size is checked against what remains first.
    std::vector<std::uint8_t> Block(std::uint64_t size);
    // The same into `out`, reusing its room; `out` is left as it was when the bytes are not there.
    void Block(std::uint64_t size, std::vector<std::uint8_t>& out);
    std::u16string String();
    // The same into `out`, reusing its room: reading many strings this way allocates little.
    void String(std::u16string& out);
    void Skip(std::uint64_t size);

    std::size_t Offset() const { return pos_; }
    // The bytes being read, so that a record already checked can be read again on its own.
    const std::uint8_t* Data() const { return data_; }
    std::size_t Size() const { return size_; }
    std::size_t Remaining() const { return size_ - pos_; }
    bool AtEnd() const { return pos_ == size_; }

    void SetAnsiDecoder(AnsiDecoder decoder) { ansi_ = decoder; }

    [[noreturn]] void FailFormat(const std::string& what) const;
    [[noreturn]] void FailEnd(const std::string& what) const;

private:
    void Need(std::uint64_t size, const char* what) const {
        if (size > Remaining()) FailEndReading(what);
    }
    [[noreturn]] void FailEndReading(const char* what) const;

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
    AnsiDecoder ansi_ = &DecodeWindows1252;
};

}  // namespace qv
