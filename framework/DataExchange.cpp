/*
 * Reads a typed number by trimming blanks, taking off a sign and checking the digits; a failure
 * returns a message id in place of a value. Both parsers share ParseDigits, whose upper limit
 * makes its result fit a signed 64-bit value.
 */
#include "framework/DataExchange.h"

#include "framework/Document.h"
#include "base/Text.h"
#include "res/resource.h"

namespace qv {
namespace {

std::u16string_view Trim(std::u16string_view t) {
    while (!t.empty() && (t.front() == u' ' || t.front() == u'\t')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == u' ' || t.back() == u'\t')) t.remove_suffix(1);
    return t;
}

// Digits only, no overflow past 2^63-1.
bool ParseDigits(std::u16string_view t, std::uint64_t& out) {
    if (t.empty()) return false;
    std::uint64_t v = 0;
    for (char16_t c : t) {
        if (c < u'0' || c > u'9') return false;
        const std::uint64_t d = static_cast<std::uint64_t>(c - u'0');
        // Tests v * 10 + d against 2^63-1, rearranged so that the test itself cannot overflow.
        // With v at 922337203685477580, a further 7 is taken and an 8 refused.
        if (v > (0x7FFFFFFFFFFFFFFFull - d) / 10) return false;
        v = v * 10 + d;
    }
    out = v;
    return true;
}

}  // namespace

NumberField ParseIntField(std::u16string_view text, std::int64_t min, std::int64_t max) {
    NumberField f;
    std::u16string_view t = Trim(text);
    bool negative = false;
    if (!t.empty() && (t[0] == u'-' || t[0] == u'+')) {
        negative = t[0] == u'-';
        t.remove_prefix(1);
    }
    std::uint64_t magnitude = 0;
    // A sign alone leaves no digits and fails here, as does a blank between sign and digits.
    if (!ParseDigits(t, magnitude)) {
        f.messageId = AFX_IDP_PARSE_INT;
        return f;
    }
    // The magnitude is at most 2^63-1, so negating it cannot overflow.
    const std::int64_t v =
        negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
    if (v < min || v > max) {
        f.messageId = AFX_IDP_PARSE_INT_RANGE;
        f.arg1 = ToU16(min);
        f.arg2 = ToU16(max);
        return f;
    }
    f.ok = true;
    f.value = v;
    return f;
}

NumberField ParseUIntField(std::u16string_view text, std::uint64_t min, std::uint64_t max) {
    NumberField f;
    std::u16string_view t = Trim(text);
    // A minus is left in the text, so -5 fails as not a number, not as out of range.
    if (!t.empty() && t[0] == u'+') t.remove_prefix(1);
    std::uint64_t v = 0;
    if (!ParseDigits(t, v)) {
        f.messageId = AFX_IDP_PARSE_UINT;
        return f;
    }
    if (v < min || v > max) {
        f.messageId = AFX_IDP_PARSE_INT_RANGE;
        f.arg1 = ToU16(static_cast<std::int64_t>(min));
        f.arg2 = ToU16(static_cast<std::int64_t>(max));
        return f;
    }
    f.ok = true;
    f.value = static_cast<std::int64_t>(v);
    return f;
}

}  // namespace qv
