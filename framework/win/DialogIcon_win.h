// A dialog's icon from the program's resources, with the program icon as the fallback.
#pragma once

#include <windows.h>

namespace qv {

void SetDialogIcon(HWND dialog, unsigned iconId);

}  // namespace qv
