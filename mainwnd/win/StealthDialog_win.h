// The stealth-mode dialog: lists the paths that stealth mode hides and asks whether to enable or
// disable it. `enable` comes in as the preselected choice and goes out as the chosen one.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace qv {

bool DoStealthDlg(HWND owner, bool& enable, const std::vector<std::u16string>& paths);

}  // namespace qv
