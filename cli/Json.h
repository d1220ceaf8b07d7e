// A small JSON writer for qvc's dumps: compact output, keys in the order they are written, texts
// from UTF-16 (a lone surrogate is written as a \uXXXX escape, everything else as UTF-8).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::cli {

class JsonWriter {
public:
    void BeginObject() { Open('{'); }
    void EndObject() { Close('}'); }
    void BeginArray() { Open('['); }
    void EndArray() { Close(']'); }
    void Key(std::string_view key);

    void Number(std::int64_t v);
    void Bool(bool v);
    void Null();
    void Text(std::u16string_view s);
    void Text(std::string_view ascii);
    // Lower-case hex of the bytes.
    void Hex(std::span<const std::uint8_t> bytes);
    // An array of numbers.
    void Numbers(std::initializer_list<std::int64_t> values) {
        BeginArray();
        for (std::int64_t v : values) Number(v);
        EndArray();
    }
    // A key and its value.
    void Field(std::string_view key, std::u16string_view s) {
        Key(key);
        Text(s);
    }
    void Field(std::string_view key, const char* ascii) {
        Key(key);
        Text(std::string_view(ascii));
    }
    void Field(std::string_view key, std::int64_t v) {
        Key(key);
        Number(v);
    }
    void FieldBool(std::string_view key, bool v) {
        Key(key);
        Bool(v);
    }
    // A value that is JSON already.
    void Raw(std::string_view json) {
        Value();
        out_ += json;
    }

    std::string Take() { return std::move(out_); }

private:
    void Open(char c);
    void Close(char c);
    void Value();
    void Quoted(std::u16string_view s);

    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace qv::cli
