#include "framework/win/ResourceStrings_win.h"

#include <windows.h>

#include "base/win/WinStr.h"

namespace qv {

bool ResourceStrings::Find(unsigned id, std::u16string& out) const {
    // With a zero buffer size LoadStringW returns a pointer to the read-only resource text.
    const wchar_t* text = nullptr;
    const int n = LoadStringW(GetModuleHandleW(nullptr), id, reinterpret_cast<wchar_t*>(&text), 0);
    if (n <= 0 || !text) return false;
    out = U(text, static_cast<std::size_t>(n));
    return true;
}

std::u16string LoadResString(unsigned id) {
    return ResourceStrings().Get(id);
}

}  // namespace qv
