/*
 * Compares, converts and fills in UTF-16 text with stateless functions that return new strings or
 * plain results. CompareNoCase is the base of the other two comparisons, and ToU16 supplies the
 * decimal digits for FormatPrintf. The two UTF converters replace malformed input that they detect
 * with U+FFFD and go on, so neither reports an error. The two formatters scan their pattern once
 * from left to right and copy arguments straight to the output, so a percent sign inside an
 * argument is not interpreted again.
 */
#include "base/Text.h"

#include <vector>

namespace qv {

// Both sides are folded to lower case, which also fixes where punctuation sorts: '_' (0x5F) comes
// before 'a' (0x61), although it lies after 'Z' (0x5A). The order is by UTF-16 unit, not by
// language rules. When one text is the start of the other, the shorter comes first: "ab" against
// "ABC" gives -1.
int CompareNoCase(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t x = LowerAscii(a[i]);
        const char16_t y = LowerAscii(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
    // The length test comes first, so texts of different length are rejected without looking at
    // their characters.
    return a.size() == b.size() && CompareNoCase(a, b) == 0;
}

// An empty prefix matches every text. No path separator is looked for, so "C:\Win" is a prefix of
// "c:\windows".
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

std::u16string ToUpperAsciiCopy(std::u16string_view s) {
    std::u16string out(s);
    for (auto& c : out) c = UpperAscii(c);
    return out;
}

std::u16string OneLine(std::u16string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        // Steps over the LF of a CR LF pair while c still holds the CR, so the pair yields one
        // space. LF followed by CR is two breaks and yields two.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        out.push_back(c == u'\r' || c == u'\n' ? u' ' : c);
    }
    return out;
}

std::string ToUtf8(std::u16string_view s) {
    std::string out;
    // Only a first estimate, exact for ASCII; one unit can need up to three bytes, and the string
    // then grows.
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // A high surrogate counts only with a low one right after it. D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = 0x1F600, written below as F0 9F 98 80.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            cp = 0xFFFD;
        }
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
    return out;
}

std::u16string FromUtf8(std::string_view s) {
    std::u16string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // The replacement character is the default, so a stray continuation byte or a lead byte of
        // 0xF8 and above yields U+FFFD and uses up one byte.
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
        }
        if (len > 1) {
            // A sequence cut off by the end of the text gives U+FFFD for its lead byte alone; the
            // bytes after it are then examined on their own. E2 82 at the end therefore gives two
            // U+FFFD.
            if (i + len > s.size()) {
                len = 1;
            } else {
                // The shift leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for
                // lengths 2, 3 and 4. E2 82 AC starts with 2, becomes 0x82 and ends as 0x20AC.
                cp = c & (0x7F >> len);
                bool ok = true;
                for (std::size_t k = 1; k < len; ++k) {
                    const unsigned char cc = static_cast<unsigned char>(s[i + k]);
                    if ((cc & 0xC0) != 0x80) ok = false;
                    cp = (cp << 6) | (cc & 0x3F);
                }
                if (!ok) {
                    cp = 0xFFFD;
                    // Only the lead byte is given up, so a valid character that follows a broken
                    // sequence is still decoded.
                    len = 1;
                }
            }
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

std::u16string FormatPlaceholders(std::u16string_view pattern,
                                  std::initializer_list<std::u16string_view> args) {
    std::vector<std::u16string_view> list(args);
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // Just one digit is read: "%12" is argument 1 followed by the character '2'. "%0" and a
        // lone '%' are copied as they stand.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' &&
            pattern[i + 1] <= u'9') {
            const std::size_t k = static_cast<std::size_t>(pattern[i + 1] - u'1');
            // A placeholder without an argument disappears from the output.
            if (k < list.size()) out += list[k];
            ++i;
        } else {
            out.push_back(pattern[i]);
        }
    }
    return out;
}

std::u16string ToU16(std::int64_t value) {
    const std::string s = std::to_string(value);
    // The digits and the minus sign are ASCII, so widening each char gives the right UTF-16 unit.
    return std::u16string(s.begin(), s.end());
}

}  // namespace qv

namespace qv {

// Arguments are taken strictly in order by the conversions that are recognised; "%%" and unknown
// conversions take none.
std::u16string FormatPrintf(std::u16string_view pattern, std::initializer_list<PrintfArg> args) {
    std::u16string out;
    auto next = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char16_t c = pattern[i];
        if (c != u'%' || i + 1 >= pattern.size()) {
            out.push_back(c);
            continue;
        }
        std::size_t j = i + 1;
        if (pattern[j] == u'%') {
            out.push_back(u'%');
            i = j;
            continue;
        }
        bool left = false, zero = false;
        // Flags may come in either order and repeat. A leading zero is used up here, so it never
        // counts as a digit of the width.
        while (j < pattern.size() && (pattern[j] == u'-' || pattern[j] == u'0')) {
            (pattern[j] == u'-' ? left : zero) = true;
            ++j;
        }
        std::size_t width = 0;
        // No more digits are taken once the width has reached 1000, which bounds the padding at
        // 9999 characters.
        while (j < pattern.size() && pattern[j] >= u'0' && pattern[j] <= u'9' && width < 1000)
            width = width * 10 + (pattern[j++] - u'0');
        while (j < pattern.size() && (pattern[j] == u'l' || pattern[j] == u'h')) ++j;
        // The pattern ended inside a conversion, so its text is copied from the percent sign on:
        // "%5" stays "%5".
        if (j >= pattern.size()) {
            out.append(pattern.substr(i));
            break;
        }
        const char16_t conv = pattern[j];
        std::u16string piece;
        bool known = true;
        const PrintfArg* arg = next != args.end() ? &*next : nullptr;
        switch (conv) {
            case u's':
                if (arg && arg->isText) piece.assign(arg->text);
                break;
            case u'd':
            case u'i':
                if (arg && !arg->isText) piece = ToU16(arg->number);
                break;
            case u'u':
                // The number is cut to 32 bits first, so -1 prints as 4294967295.
                if (arg && !arg->isText)
                    piece = ToU16(static_cast<std::int64_t>(static_cast<std::uint32_t>(arg->number)));
                break;
            case u'x':
            case u'X':
                if (arg && !arg->isText) {
                    std::uint64_t v = static_cast<std::uint32_t>(arg->number);
                    const char16_t* digits = conv == u'x' ? u"0123456789abcdef" : u"0123456789ABCDEF";
                    // Digits come out lowest first and are put in front; 255 gives "f", then "ff".
                    // Testing at the end lets zero print as "0".
                    do {
                        piece.insert(piece.begin(), digits[v & 15]);
                        v >>= 4;
                    } while (v);
                }
                break;
            case u'c':
                if (arg && !arg->isText) piece.push_back(static_cast<char16_t>(arg->number));
                break;
            default:
                known = false;
        }
        if (!known) {
            out.append(pattern.substr(i, j - i + 1));
            i = j;
            continue;
        }
        // An argument of the wrong kind is used up too, which keeps later conversions matched with
        // their own arguments.
        if (next != args.end()) ++next;
        if (piece.size() < width) {
            const std::size_t pad = width - piece.size();
            // Left alignment wins over the zero flag. Zeros go after a minus sign, so -42 under
            // "%05d" becomes "-0042"; text is padded with spaces only.
            if (left)
                piece.append(pad, u' ');
            else if (zero && conv != u's')
                piece.insert(piece.begin() + (piece[0] == u'-' ? 1 : 0), pad, u'0');
            else
                piece.insert(piece.begin(), pad, u' ');
        }
        out += piece;
        i = j;
    }
    return out;
}

}  // namespace qv
