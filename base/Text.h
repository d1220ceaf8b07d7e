// Small UTF-16 text helpers shared by every portable part.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qv {

// ASCII-only case folding: names and paths compare without regard to the case of ASCII letters.
constexpr char16_t LowerAscii(char16_t c) {
    return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
}
constexpr char16_t UpperAscii(char16_t c) {
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

int CompareNoCase(std::u16string_view a, std::u16string_view b);
bool EqualsNoCase(std::u16string_view a, std::u16string_view b);
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix);
std::u16string ToUpperAsciiCopy(std::u16string_view s);

// The text on one line, for a list cell, which cannot show a line break: each break (CR LF, a
// lone CR or a lone LF) becomes one space. The stored text keeps its breaks.
std::u16string OneLine(std::u16string_view text);

// UTF-8 <-> UTF-16. Lone surrogates become U+FFFD in UTF-8 (display only; never for storage).
std::string ToUtf8(std::u16string_view s);
std::u16string FromUtf8(std::string_view s);

// Replaces %1..%9 by the given arguments, the way framework messages are filled in.
std::u16string FormatPlaceholders(std::u16string_view pattern,
                                  std::initializer_list<std::u16string_view> args);

std::u16string ToU16(std::int64_t value);

// One argument of a printf-style message: a number or a text.
struct PrintfArg {
    PrintfArg(std::int64_t v) : isText(false), number(v) {}
    PrintfArg(int v) : isText(false), number(v) {}
    PrintfArg(unsigned v) : isText(false), number(v) {}
    PrintfArg(std::u16string_view v) : isText(true), text(v) {}
    PrintfArg(const std::u16string& v) : isText(true), text(v) {}
    PrintfArg(const char16_t* v) : isText(true), text(v) {}
    bool isText;
    std::int64_t number = 0;
    std::u16string_view text;
};

// printf-style formatting of UTF-16 messages: %s %ls %hs (text), %d %i %u %x %X %c (numbers,
// with optional flags '-' '0' and a width), %%. A conversion without a matching argument, or with
// an argument of the other kind, prints nothing, so a bad table entry never reads past the list.
std::u16string FormatPrintf(std::u16string_view pattern, std::initializer_list<PrintfArg> args);

}  // namespace qv
