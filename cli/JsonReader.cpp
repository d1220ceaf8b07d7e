/*
 * Reads JSON text from front to back, with the caller asking for the value it expects next. A
 * single position moves through the text, Space counts the lines it crosses, and a stack of
 * levels, one per open object or array, holds the member count and the path segment that Fail
 * joins into its message. Each Begin call pushes a level and the Next call that returns false pops
 * it, so a caller must run such a loop to its end before it reads on in the parent.
 */
#include "cli/JsonReader.h"

#include "base/Text.h"

namespace qv::cli {

namespace {

// Nesting deeper than this is refused before it can exhaust the stack of a caller that recurses.
constexpr std::size_t kMaxJsonDepth = 4096;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string JsonReader::Path() const {
    std::string p = "$";
    for (const Level& l : levels_) p += l.segment;
    return p;
}

void JsonReader::Fail(const std::string& what) const {
    throw JsonError(Path() + ": " + what + " (line " + std::to_string(line_) + ")");
}

void JsonReader::Space() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '\n') {
            ++line_;
        } else if (c != ' ' && c != '\t' && c != '\r') {
            return;
        }
        ++pos_;
    }
}

char JsonReader::Peek() {
    Space();
    return pos_ < text_.size() ? text_[pos_] : '\0';
}

void JsonReader::Expect(char c, const char* what) {
    if (Peek() != c) Fail(std::string("expected ") + what);
    ++pos_;
}

void JsonReader::Literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) Fail("not a JSON value");
    pos_ += word.size();
}

void JsonReader::BeginObject() {
    Expect('{', "an object");
    if (levels_.size() >= kMaxJsonDepth) Fail("nested too deeply");
    levels_.push_back({true, 0, ""});
}

bool JsonReader::NextMember(std::string& key) {
    Level& l = levels_.back();
    if (Peek() == '}') {
        ++pos_;
        levels_.pop_back();
        return false;
    }
    if (l.count > 0) Expect(',', "\",\" or \"}\"");
    // Until the new key is known, errors name the object itself and not the member before.
    l.segment.clear();
    if (Peek() != '"') Fail("expected a key");
    const std::u16string k = String();
    key.assign(k.begin(), k.end());
    // The key goes to the caller and into error paths as plain chars, so one with a unit outside
    // printable ASCII becomes "?" as a whole.
    for (char16_t c : k)
        if (c > 0x7E || c < 0x20) {
            key = "?";
            break;
        }
    l.segment = "." + key;
    Expect(':', "\":\"");
    ++l.count;
    return true;
}

void JsonReader::BeginArray() {
    Expect('[', "an array");
    if (levels_.size() >= kMaxJsonDepth) Fail("nested too deeply");
    levels_.push_back({false, 0, ""});
}

bool JsonReader::NextElement() {
    Level& l = levels_.back();
    if (Peek() == ']') {
        ++pos_;
        levels_.pop_back();
        return false;
    }
    if (l.count > 0) Expect(',', "\",\" or \"]\"");
    // The index is the count before this element, so the first is [0]. A trailing comma passes
    // here and fails when the caller tries to read a value at the bracket.
    l.segment = "[" + std::to_string(l.count) + "]";
    ++l.count;
    return true;
}

bool JsonReader::Null() {
    if (Peek() != 'n') return false;
    Literal("null");
    return true;
}

bool JsonReader::Bool() {
    const char c = Peek();
    if (c == 't') {
        Literal("true");
        return true;
    }
    if (c == 'f') {
        Literal("false");
        return false;
    }
    Fail("expected true or false");
}

unsigned JsonReader::Hex4() {
    unsigned v = 0;
    for (int i = 0; i < 4; ++i) {
        const int d = pos_ < text_.size() ? HexDigit(text_[pos_]) : -1;
        if (d < 0) Fail("a \\u escape needs four hex digits");
        v = v * 16 + static_cast<unsigned>(d);
        ++pos_;
    }
    return v;
}

std::u16string JsonReader::String() {
    Expect('"', "a string");
    std::u16string out;
    while (true) {
        if (pos_ >= text_.size()) Fail("the string does not end");
        const auto c = static_cast<unsigned char>(text_[pos_]);
        if (c == '"') {
            ++pos_;
            return out;
        }
        if (c < 0x20) Fail("a control character in a string must be escaped");
        if (c == '\\') {
            if (++pos_ >= text_.size()) Fail("the string does not end");
            const char e = text_[pos_++];
            // The two tables match by position: n is at index 5 of the first, and the unit at
            // index 5 of the second is a line feed.
            static constexpr std::string_view kEscapes = "\"\\/bfnrt";
            static constexpr char16_t kUnits[] = u"\"\\/\b\f\n\r\t";
            if (e == 'u') {
                out.push_back(static_cast<char16_t>(Hex4()));
            } else if (const std::size_t k = kEscapes.find(e); k != std::string_view::npos) {
                out.push_back(kUnits[k]);
            } else {
                Fail("an unknown escape in a string");
            }
            continue;
        }
        // UTF-8, checked strictly: shortest forms only, no surrogates, at most U+10FFFF.
        std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        // A stray continuation byte or an impossible lead byte leaves n at 0, and the length test
        // keeps the loop below inside the text.
        if (n == 0 || pos_ + n > text_.size()) Fail("a string that is not valid UTF-8");
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (std::size_t i = 1; i < n; ++i) {
            const auto b = static_cast<unsigned char>(text_[pos_ + i]);
            if ((b >> 6) != 2) Fail("a string that is not valid UTF-8");
            cp = (cp << 6) | (b & 0x3F);
        }
        // Indexed by length. The bytes C3 A9 give 3, then 3 * 64 + 0x29 = 0xE9, which passes the
        // two-byte minimum of 0x80; C0 80 gives 0 and is refused as an overlong form.
        const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            Fail("a string that is not valid UTF-8");
        out += FromUtf8(text_.substr(pos_, n));
        pos_ += n;
    }
}

std::int64_t JsonReader::Integer(std::int64_t min, std::int64_t max) {
    Space();
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') ++pos_;
    const std::size_t digits = pos_;
    while (pos_ < text_.size() && text_[pos_] >= '0' && text_[pos_] <= '9') ++pos_;
    if (pos_ == digits) Fail("expected a number");
    if (text_[digits] == '0' && pos_ - digits > 1) Fail("a number with a leading zero");
    if (pos_ < text_.size() && (text_[pos_] == '.' || text_[pos_] == 'e' || text_[pos_] == 'E'))
        Fail("expected a whole number");
    const std::string_view t = text_.substr(start, pos_ - start);
    const auto range = [&] {
        Fail("a number out of range (" + std::to_string(min) + " to " + std::to_string(max) + ")");
    };
    // Twenty characters hold a sign and 19 digits, enough for the smallest int64. A positive
    // number of 20 digits goes on to the checks below.
    if (t.size() > 20) range();
    const bool negative = t[0] == '-';
    std::uint64_t v = 0;
    for (char c : t.substr(negative ? 1 : 0)) {
        // Keeps v * 10 + 9 within 64 bits, so the sum cannot wrap before the range test.
        if (v > (UINT64_MAX - 9) / 10) range();
        v = v * 10 + static_cast<unsigned>(c - '0');
    }
    if (v > (negative ? std::uint64_t{1} << 63 : std::uint64_t{INT64_MAX})) range();
    // Unsigned negation wraps, so 2^63 turns into INT64_MIN without a signed overflow.
    const std::int64_t value = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
    if (value < min || value > max) range();
    return value;
}

std::vector<std::uint8_t> JsonReader::Hex() {
    const std::u16string s = String();
    if (s.size() % 2) Fail("hex bytes come in pairs of digits");
    std::vector<std::uint8_t> out(s.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The unit is tested before it is narrowed: U+0130 would otherwise lose its upper byte and
        // pass as the digit 0.
        const int hi = s[2 * i] < 0x80 ? HexDigit(static_cast<char>(s[2 * i])) : -1;
        const int lo = s[2 * i + 1] < 0x80 ? HexDigit(static_cast<char>(s[2 * i + 1])) : -1;
        if (hi < 0 || lo < 0) Fail("not a hex digit");
        out[i] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return out;
}

void JsonReader::End() {
    // Peek gives '\0' for a NUL byte in the text too, so the position tells that from the real
    // end.
    if (Peek() != '\0' || pos_ < text_.size()) Fail("text after the document");
}

}  // namespace qv::cli
