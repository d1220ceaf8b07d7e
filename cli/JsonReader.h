// A pull reader for the JSON that qvc writes and administrators edit: RFC 8259 text, except that
// a \uXXXX escape may stand for a lone surrogate, as the dumps write one (the common libraries
// refuse such a string). Numbers are whole. The caller walks the document; the reader keeps the
// path to the value at hand, so that every error names it ("$.users[1].name") and its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qv::cli {

class JsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class JsonReader {
public:
    explicit JsonReader(std::string_view text) : text_(text) {}

    // An object: BeginObject, then NextMember until it returns false (at its end).
    void BeginObject();
    bool NextMember(std::string& key);
    // An array: BeginArray, then NextElement until it returns false.
    void BeginArray();
    bool NextElement();

    // Consumes a null and returns true, or leaves another value where it is.
    bool Null();
    bool Bool();
    std::u16string String();
    // A whole number from `min` to `max`.
    std::int64_t Integer(std::int64_t min, std::int64_t max);
    // A string of lower- or upper-case hex digit pairs.
    std::vector<std::uint8_t> Hex();
    // Nothing but white space may follow the document.
    void End();

    // Throws JsonError: "PATH: WHAT (line N)".
    [[noreturn]] void Fail(const std::string& what) const;
    std::string Path() const;

private:
    struct Level {
        bool object = false;
        std::size_t count = 0;
        std::string segment;  // of the member or element at hand
    };
    void Space();
    char Peek();
    void Expect(char c, const char* what);
    void Literal(std::string_view word);
    unsigned Hex4();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::vector<Level> levels_;
};

}  // namespace qv::cli
