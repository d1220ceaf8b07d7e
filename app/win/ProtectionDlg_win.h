// The enable-protection dialog asked when the program ends (dialog 9100).
#pragma once

#include <windows.h>

#include "app/Protection.h"

namespace qv {

// False when cancelled; the fields are then as they were.
bool RunEnableProtectionDialog(HWND owner, EnableProtectionFields& fields);

}  // namespace qv
