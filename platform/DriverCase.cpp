#include "platform/DriverCase.h"

namespace qv {

char16_t DriverUpcase(char16_t c) {
    if (c < 0x80) return (c >= u'a' && c <= u'z') ? char16_t(c - 0x20) : c;
    // Latin-1: a-grave to thorn, except the division sign; y-diaeresis goes to Latin Extended-A.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return char16_t(c - 0x20);
    if (c == 0xFF) return 0x178;
    // Latin Extended-A: pairs of capital (even) and small (odd) letters, with the ranges where
    // the pairs start on an odd code point.
    if (c >= 0x100 && c <= 0x137) return (c & 1) ? char16_t(c - 1) : c;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c : char16_t(c - 1);
    if (c >= 0x14A && c <= 0x177) return (c & 1) ? char16_t(c - 1) : c;
    if (c == 0x17A || c == 0x17C || c == 0x17E) return char16_t(c - 1);
    // Greek small letters (final sigma included) and Cyrillic.
    if (c >= 0x3B1 && c <= 0x3C9 && c != 0x3C2) return char16_t(c - 0x20);
    if (c == 0x3C2) return 0x3A3;
    if (c >= 0x430 && c <= 0x44F) return char16_t(c - 0x20);
    if (c >= 0x450 && c <= 0x45F) return char16_t(c - 0x50);
    // Fullwidth Latin small letters.
    if (c >= 0xFF41 && c <= 0xFF5A) return char16_t(c - 0x20);
    return c;
}

void DriverUppercase(std::u16string& text) {
    for (char16_t& c : text) c = DriverUpcase(c);
}

std::u16string DriverUppercaseCopy(std::u16string_view text) {
    std::u16string s(text);
    DriverUppercase(s);
    return s;
}

}  // namespace qv
