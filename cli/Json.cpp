/*
 * Builds compact JSON in one string as the caller announces each piece. Values and keys pass
 * through Value, which puts a comma before all but the first in a bracket, by means of a stack
 * with one flag per open bracket. Key leaves a mark that keeps the comma away from the value after
 * the colon. Nesting is not checked: the caller pairs openings with closings and gives each key
 * one value.
 */
#include "cli/Json.h"

#include "base/Text.h"

namespace qv::cli {

namespace {

void AppendEscapeU(std::string& out, unsigned unit) {
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(unit >> shift) & 0xF]);
}

}  // namespace

void JsonWriter::Value() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // Top-level values find the stack empty and get no comma. In [1,2] the first number clears the
    // flag, and the second sees it cleared and writes the comma.
    if (!first_.empty()) {
        if (!first_.back()) out_.push_back(',');
        first_.back() = false;
    }
}

void JsonWriter::Open(char c) {
    Value();
    out_.push_back(c);
    first_.push_back(true);
}

void JsonWriter::Close(char c) {
    out_.push_back(c);
    first_.pop_back();
}

void JsonWriter::Key(std::string_view key) {
    Value();
    // Each char is widened to one UTF-16 unit, so a key has to be ASCII to come out unchanged.
    Quoted(std::u16string(key.begin(), key.end()));
    out_.push_back(':');
    afterKey_ = true;
}

void JsonWriter::Number(std::int64_t v) {
    Value();
    out_ += std::to_string(v);
}

void JsonWriter::Bool(bool v) {
    Value();
    out_ += v ? "true" : "false";
}

void JsonWriter::Null() {
    Value();
    out_ += "null";
}

void JsonWriter::Text(std::string_view ascii) {
    std::u16string s(ascii.begin(), ascii.end());
    Text(std::u16string_view(s));
}

void JsonWriter::Text(std::u16string_view s) {
    Value();
    Quoted(s);
}

void JsonWriter::Quoted(std::u16string_view s) {
    out_.push_back('"');
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        switch (c) {
            case u'"':
                out_ += "\\\"";
                continue;
            case u'\\':
                out_ += "\\\\";
                continue;
            case u'\n':
                out_ += "\\n";
                continue;
            case u'\r':
                out_ += "\\r";
                continue;
            case u'\t':
                out_ += "\\t";
                continue;
            case u'\b':
                out_ += "\\b";
                continue;
            case u'\f':
                out_ += "\\f";
                continue;
            default:
                break;
        }
        if (c < 0x20) {
            AppendEscapeU(out_, c);
        } else if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
                   s[i + 1] <= 0xDFFF) {
            // Both halves go to ToUtf8 in one piece, since neither has a UTF-8 form alone; the
            // extra step skips the low half.
            out_ += ToUtf8(s.substr(i, 2));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendEscapeU(out_, c);  // a lone surrogate has no UTF-8 form
        } else {
            out_ += ToUtf8(s.substr(i, 1));
        }
    }
    out_.push_back('"');
}

void JsonWriter::Hex(std::span<const std::uint8_t> bytes) {
    static const char digits[] = "0123456789abcdef";
    Value();
    out_.push_back('"');
    for (std::uint8_t b : bytes) {
        out_.push_back(digits[b >> 4]);
        out_.push_back(digits[b & 0xF]);
    }
    out_.push_back('"');
}

}  // namespace qv::cli
