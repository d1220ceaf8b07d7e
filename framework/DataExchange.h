// Validation of numbers typed into dialog fields, with the framework's messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The outcome of reading a number from a text field: the value, or the message to show (string id
// and its two arguments for the range message).
struct NumberField {
    bool ok = false;
    std::int64_t value = 0;
    unsigned messageId = 0;
    std::u16string arg1, arg2;
};

// Signed integer (surrounding blanks allowed): 61712 when it is not one, 61714 when outside
// [min, max].
NumberField ParseIntField(std::u16string_view text, std::int64_t min, std::int64_t max);
// Unsigned integer: 61719 when it is not one, 61714 when outside [min, max].
NumberField ParseUIntField(std::u16string_view text, std::uint64_t min, std::uint64_t max);

}  // namespace qv
