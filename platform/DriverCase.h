// The driver's case mapping: names in rule files are upper-cased exactly as the driver compares
// them, one UTF-16 unit at a time (no unit changes the length, surrogates stay as they are). The
// program and the command-line tool use this one table, so both write the same bytes.
#pragma once

#include <string>
#include <string_view>

namespace qv {

char16_t DriverUpcase(char16_t c);
// Upper-cases the text in place.
void DriverUppercase(std::u16string& text);
std::u16string DriverUppercaseCopy(std::u16string_view text);

}  // namespace qv
