#include "cli/Json.h"

namespace qv::cli {

namespace {

void AppendEscapeU(std::string& out, unsigned unit) {
    static const char digits[] = "0123456789abcdef";
    out += "\\u";
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(digits[(unit >> shift) & 0xF]);
}

void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

void JsonWriter::Value() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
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
            AppendUtf8(out_,
                       0x10000 + ((std::uint32_t(c) - 0xD800) << 10) + (std::uint32_t(s[i + 1]) - 0xDC00));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            AppendEscapeU(out_, c);  // a lone surrogate has no UTF-8 form
        } else {
            AppendUtf8(out_, c);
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
